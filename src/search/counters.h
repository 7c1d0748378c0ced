// The search counters shared by the engines, the number text they are
// printed with, the clock, and the progress line.
#pragma once

#include <cstdint>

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
constexpr uint64_t PROGRESSNODES = 4194304;  // nodes between progress lines (a power of two)
constexpr uint64_t SPLITPROGRESSNODES = 1048576;  // the same for the one-node leaves of c and its split nodes
// One more node, with the progress line at every multiple of PROGRESSNODES.
inline void countnode() {
    if ((++nnodes & (PROGRESSNODES - 1)) == 0) showprogress();
}
