// One PGN check's state: the reader with its buffer and cursor. The single
// scan runs on the one the run holds (main's, for every file and R), each
// worker of the parallel scan on one of its own; every stage of the check
// is handed it.
#pragma once

#include "pgn/reader.h"

struct GameChecker {
    PgnReader reader;
};
