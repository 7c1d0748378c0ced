// The search counters shared by the engines, the number text they are
// printed with, the clock, and the progress line.
#pragma once

#include <cstdint>

struct TimeStamp {
    uint32_t sec;  // whole seconds
    uint32_t ms;   // 0..999
};
extern TimeStamp starttime;  // when the current command began
extern int progressshown;    // set by showprogress when it wrote a line
// The wall clock; tests may replace the source to get fixed times.
TimeStamp readclock();
void setclocksource(TimeStamp (*source)());  // nullptr restores the wall clock

// The counts of the tree counts (e, c, T) and of the searches (m, M, b, g).
// Each command resets the ones it prints, under these names; every count
// keeps its value until then.
struct TreeCounts {
    uint64_t nnodes;     // nodes visited, the root and the end nodes included
    uint64_t enodes;     // end nodes: the last ply of e and c, the last-ply replies of m and M,
                         // the positions b and g evaluate
    uint64_t qnodes;     // quiescence nodes and the quiet moves they count (b, g)
    uint64_t termnodes;  // positions of a tree count without a legal move
    uint64_t illnodes;   // generated moves of a tree count that makemove refused
    uint64_t totmoves;   // legal moves of a tree count
    uint32_t qmax;       // deepest quiescence ply reached (b, g)
    uint32_t whitewins;  // positions of a tree count where Black is mated
    uint32_t blackwins;  // where White is mated
    uint32_t stalew;     // stalemates with White to move
    uint32_t staleb;     // stalemates with Black to move
    // c only. The leaves of its split tree, numbered, the skipped ones included:
    uint32_t countsdone;
    // what the nodes of the split tree add themselves, outside every leaf's count:
    uint32_t Nodeloss;      // nodes
    uint32_t Termloss;      // nodes without a legal move
    uint32_t Illoss;        // moves makemove refused
    uint32_t Whitewinloss;  // nodes where Black is mated
    uint32_t Blackwinloss;  // nodes where White is mated
    uint32_t stalelossw;    // stalemates with White to move
    uint32_t stalelossb;    // stalemates with Black to move
    // and the sums of the leaves' own reports:
    uint64_t sumnnodes, sumenodes, sumtermnodes, sumillnodes;
    uint32_t sumwwin, sumbwin, sumstalew, sumstaleb;
};
extern TreeCounts treecounts;

const char *numstr(uint64_t value);
void printnum(uint64_t value);
void showprogress();
constexpr uint64_t PROGRESSNODES = 4194304;       // nodes between progress lines (a power of two)
constexpr uint64_t SPLITPROGRESSNODES = 1048576;  // the same for the one-node leaves of c and its split nodes
constexpr uint64_t STOPNODES = 65536;             // nodes between looks at a stop request (divides the above)

// Thrown out of a count or a search asked to stop (Ctrl-C); the command
// that started it puts the position back.
struct SearchStopped {};
// At every multiple of STOPNODES: the progress line at multiples of
// PROGRESSNODES, and a stop request acted on.
void nodecheckpoint();
// Throws SearchStopped when a stop was requested.
void stopcheck();

// One more node, with the progress line at every multiple of PROGRESSNODES.
inline void countnode() {
    if ((++treecounts.nnodes & (STOPNODES - 1)) == 0) nodecheckpoint();
}
