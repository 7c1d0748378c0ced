// Tree counting, the move generator's test bench: the counts of e, c and T.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "search/context.h"

// Counts depth + 1 plies below the current position (e: depth = ply - 1),
// adding to the context's counters; returns them.
TreeCounts counttree(SearchContext &ctx, Position &pos, int depth);
// Expands split + 1 plies, then counts depth + 1 plies below each leaf of
// that split, each leaf reported to the observer; leaves before startnum
// are skipped (only named). Returns the context's counters.
TreeCounts countnodes(SearchContext &ctx, Position &pos, int split, int depth, uint32_t startnum);
// The move tree to level + 1 plies and the subtree sizes below it, each
// line reported to the observer; returns the nodes listed and counted.
uint32_t dumpmoves(SearchContext &ctx, Position &pos, int level, int depth);
