// One PGN check's state: the reader with its buffer and cursor, the
// position the games are set up and replayed on, the file's totals and the
// statistics. The single scan runs on
// the one the run holds (main's, for every file and R), each worker of the
// parallel scan on one of its own; every stage of the check is handed it.
#pragma once

#include "pgn/reader.h"
#include "pgn/stats.h"
#include "position/position.h"

struct RunOutputs;

struct GameChecker {
    PgnReader reader;
    // After a scan it holds the last game's final position, which the
    // command loop takes over.
    Position pos{};
    PgnTotals totals{};
    PgnStats stats{};
    // The outputs the scan under way feeds (the collection report), null
    // while it feeds none: the sink's listener and a failed write find
    // them here.
    RunOutputs *collecting = nullptr;
};
