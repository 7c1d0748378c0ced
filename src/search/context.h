// The context of a search: the counters it adds to, its clock, the stop
// request it heeds, the observer it reports to, the mate table it probes
// and the scratch of the search under way. The engines keep nothing of
// their own between calls, so contexts can run side by side (one per
// thread, each with its own position); the table is bound at construction
// and may be a context's own or shared by several.
#pragma once

#include <atomic>
#include <csignal>
#include <cstdint>

#include "report/stop.h"
#include "search/transtable.h"

struct TimeStamp {
    uint32_t sec;  // whole seconds
    uint32_t ms;   // 0..999
};
// The wall clock, the clock a context reads unless told otherwise.
TimeStamp wallclock();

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

constexpr uint64_t PROGRESSNODES = 4194304;       // nodes between progress lines (a power of two)
constexpr uint64_t SPLITPROGRESSNODES = 1048576;  // the same for the one-node leaves of c and its split nodes
constexpr uint64_t STOPNODES = 65536;             // nodes between looks at a stop request (divides the above)
constexpr int PVSIZE = 64;                        // principal-variation entries, indexed by remaining depth

class SearchObserver;

struct SearchContext {
    SearchContext(SearchObserver &observer, TranspositionTable &table) : observer(&observer), table(&table) {}

    TreeCounts counts{};
    TableCounts probes{};  // what the probes of m and M found
    MateCuts cuts{};       // what the entries did for the nodes of m and M
    TimeStamp start{};     // when the current command began
    TimeStamp (*clock)() = wallclock;
    const std::atomic<int> *stop = &stoprequested;  // nonzero asks the search to stop
    // A worker thread's own stop, set by the thread that merges its results
    // when the work is no longer wanted; none for a search on the main thread.
    const std::atomic<bool> *abandon = nullptr;
    SearchObserver *observer;
    TranspositionTable *table;
    // The best-move search under way: the best line at each remaining depth
    // (-1 ends it), and the current quiescence depth.
    int pv[PVSIZE]{};
    unsigned qdepth = 0;

    TimeStamp now() const { return clock(); }
    void startclock() { start = clock(); }
};

// Thrown out of a count or a search asked to stop (Ctrl-C); the command
// that started it puts the position back.
struct SearchStopped {};
// At every multiple of STOPNODES: the observer's progress at multiples of
// PROGRESSNODES, and a stop request acted on.
void nodecheckpoint(SearchContext &ctx);
// Throws SearchStopped when a stop was requested.
void stopcheck(const SearchContext &ctx);

// One more node, with the progress at every multiple of PROGRESSNODES.
inline void countnode(SearchContext &ctx) {
    if ((++ctx.counts.nnodes & (STOPNODES - 1)) == 0) nodecheckpoint(ctx);
}
