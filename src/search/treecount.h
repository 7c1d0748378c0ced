// Tree counting, the move generator's test bench: the counts of e, c and T.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "search/context.h"

// Counts depth + 1 plies below the current position (e: depth = ply - 1),
// adding to the context's counters; returns them.
TreeCounts counttree(SearchContext &ctx, Position &pos, int depth);

// Who counts the subtrees below the split level of the walks here: given
// the position there, it adds to the context what counttree(ctx, pos,
// depth) would, with the same progress points. The parallel count
// (search/splitcount.h) is one: it hands them to worker threads.
class SubtreeCounter {
public:
    virtual void count(SearchContext &ctx, Position &pos, int depth) = 0;

protected:
    ~SubtreeCounter() = default;
};

// counttree with the top levels plies (1 <= levels <= depth) walked here and
// the count below each position at ply levels done by counter.
TreeCounts countsplit(SearchContext &ctx, Position &pos, int depth, int levels, SubtreeCounter &counter);
// Expands split + 1 plies, then counts depth + 1 plies below each leaf of
// that split, each leaf reported to the observer; leaves before startnum
// are skipped (only named). Returns the context's counters. A counter,
// when given, counts below the leaves.
TreeCounts countnodes(SearchContext &ctx, Position &pos, int split, int depth, uint32_t startnum,
                      SubtreeCounter *counter = nullptr);
// The move tree to level + 1 plies and the subtree sizes below it, each
// line reported to the observer; returns the nodes listed and counted. A
// counter, when given, counts the subtrees.
uint32_t dumpmoves(SearchContext &ctx, Position &pos, int level, int depth, SubtreeCounter *counter = nullptr);
