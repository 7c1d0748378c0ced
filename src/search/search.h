// Search: counters, number text and timing, the transposition table, tree
// counting, mate and avoid-mate search, and the best-move search, each with
// the command that starts it.
#pragma once

#include <cstdint>

#include "position/position.h"

// ---- counters.cpp: counters, number text, clock, progress line
struct TimeStamp {
    uint32_t sec;  // whole seconds
    uint32_t ms;   // 0..999
};
extern TimeStamp starttime;     // when the current command began
extern int progressshown;       // set by showprogress when it wrote a line
// The wall clock; tests may replace the source to get fixed times.
TimeStamp readclock();
void setclocksource(TimeStamp (*source)());  // nullptr restores the wall clock

extern uint64_t nnodes, enodes, qnodes, termnodes, illnodes, totmoves;
extern uint32_t qmax;
extern uint32_t whitewins, blackwins, stalew, staleb, countsdone;
extern uint32_t Nodeloss, Termloss, Illoss;
extern uint32_t Whitewinloss, Blackwinloss, stalelossw, stalelossb;
extern uint64_t sumnnodes, sumenodes, sumtermnodes, sumillnodes;
extern uint32_t sumwwin, sumbwin, sumstalew, sumstaleb;

const char *numstr(uint64_t value);
void printnum(uint64_t value);
void showprogress();
// Progress rule: call after incrementing nnodes.
inline void countnode() {
    if ((++nnodes & 0x3FFFFF) == 0) showprogress();
}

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
