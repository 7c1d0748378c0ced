// The I command, the interactive key calculator, and the i command, the
// mate table's bucket of the current position.
#pragma once

#include "search/transtable.h"

// Reads editor lines from stdin until its quit line; the position is never changed.
void hasheditor(const Position &pos);
// Prints the table's layout and the entries of the current position's bucket (i).
void hashinfo(const Position &pos, const TranspositionTable &table);
