// The clock and the node checkpoint of a search context. The commands reset
// and print the counters; the searches increment them and report progress
// to the context's observer. Nothing here knows about positions.
#include "search/context.h"

#include <chrono>

#include "search/observer.h"

TimeStamp wallclock() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return TimeStamp{uint32_t(ms / 1000), uint32_t(ms % 1000)};
}

void stopcheck(const SearchContext &ctx) {
    if (*ctx.stop || (ctx.abandon != nullptr && ctx.abandon->load(std::memory_order_relaxed))) throw SearchStopped{};
}

void nodecheckpoint(SearchContext &ctx) {
    if ((ctx.counts.nnodes & (PROGRESSNODES - 1)) == 0) ctx.observer->progress(ctx, ctx.counts.nnodes);
    stopcheck(ctx);
}
