// The tree counts of e, c, T and the divide on worker threads. The walk of
// the count stays on the calling thread, which prints; the subtrees below
// its split level are numbered in the walk's order, counted by worker
// threads (each with its own copy of the position and a context of its own),
// and handed back to the walk in that order, so the counts and the progress
// points are those of the count on one thread.
#pragma once

#include <cstdint>
#include <memory>

#include "moves/moves.h"
#include "position/position.h"
#include "search/context.h"
#include "search/treecount.h"

class ParallelCount final : public SubtreeCounter {
public:
    // The subtrees below every legal path of plies moves from root (the
    // first ply taken in the order first, the others in the order rest),
    // the first skip of them left out, each to be counted depth + 1 plies
    // deep; up to threads workers start at once. ctx is the walk's context.
    ParallelCount(const SearchContext &ctx, const Position &root, unsigned threads, int plies, MoveOrder first,
                  MoveOrder rest, int depth, uint64_t skip);
    // The workers told to stop, and joined.
    ~ParallelCount();
    ParallelCount(const ParallelCount &) = delete;
    ParallelCount &operator=(const ParallelCount &) = delete;

    // The next subtree in the walk's order: its counts added to ctx once its
    // worker is done, and the progress points it crosses told to the
    // observer, while it runs as far as the worker has come. A worker's
    // failure is rethrown here; a stop request throws SearchStopped.
    void count(SearchContext &ctx, Position &pos, int depth) override;

    struct Shared;

private:
    std::unique_ptr<Shared> shared;
};

// e, c and T on up to threads threads (1 or a count too small to split: on
// this one), with the results of counttree, countnodes and dumpmoves.
TreeCounts counttreejobs(SearchContext &ctx, Position &pos, int depth, unsigned threads);
TreeCounts countnodesjobs(SearchContext &ctx, Position &pos, int split, int depth, uint32_t startnum, unsigned threads);
uint32_t dumpmovesjobs(SearchContext &ctx, Position &pos, int level, int depth, unsigned threads);
