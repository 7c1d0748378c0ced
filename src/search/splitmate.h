// m and M on worker threads. The calling thread walks the root moves in
// their order and reports each to the observer, as matesearch and avoidmate
// do; below them the tree is split a few plies deep into AND-OR nodes whose
// leaves worker threads search, each with its own copy of the position and
// a context of its own, all on one table they share. A leaf that no longer
// matters (a sibling decided its parent) is skipped, or abandoned if it
// runs. The
// verdict of every root move is that of the one-thread search; the node
// counts and the table statistics are not.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "search/context.h"
#include "search/matesearch.h"
#include "search/matetables.h"

// matesearch and avoidmate on up to threads workers (1, or a search too
// shallow to split: on this thread, in the context's table). The context's
// counters and table counts get the workers' sums.
MateResult matesearchjobs(SearchContext &ctx, Position &pos, uint32_t n, MateTables &tables, unsigned threads);
MateResult avoidmatejobs(SearchContext &ctx, Position &pos, uint32_t n, MateTables &tables, unsigned threads);
