// Search: counters, number text and timing, the transposition table, tree
// counting, mate and avoid-mate search, and the best-move search, each with
// the command that starts it.
#pragma once

#include <cstdint>

#include "position/position.h"

// Command entry points; arg is the text behind the command letter and its blank.
// ---- hashtable.cpp
void hashinfo();                          // i
// ---- treecount.cpp
void treecountcommand(const char *arg);   // e <ply>
void nodecountcommand(const char *arg);   // c <initply> [<totply> [<startnum>]]
void dumpmovescommand(const char *arg);   // T <first> <last>
// ---- matesearch.cpp
void matecommand(const char *arg);        // m <mvs>
void avoidmatecommand(const char *arg);   // M <mvs>
// ---- bestmove.cpp
void bestcommand();                       // b
void findbestcommand(const char *arg);    // g <ply>
