// Time and nodes per second of the best-move search as the command g runs
// it (findbest with ply - 3), on a context whose observer prints nothing.
//
// The search passes each node only its parent's bound, so it prunes little,
// and every quiescence node also makes and counts each quiet move: Kiwipete
// costs about 2.5 * 10^9 nodes to g 5 and far more to g 6 (hours). That case
// is therefore only registered when the first argument is --kiwipete-g6:
//   best_bench --kiwipete-g6 --benchmark_filter=Kiwipete/6
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "benchboard.h"
#include "moves/moves.h"
#include "position/position.h"
#include "search/bestmove.h"
#include "search/context.h"
#include "search/observer.h"
#include "search/transtable.h"

namespace {

const char *const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
const char *const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R";

void run(benchmark::State &state, const char *placement) {
    setboard(placement, 0, "KQkq");
    int ply = int(state.range(0));
    TranspositionTable table;
    SearchObserver silent;
    SearchContext ctx(silent, table);
    RootOrder root{};
    uint64_t total = 0;
    for (auto _ : state) {
        const BestResult r = findbest(ctx, position, root, ply - 3);
        if (r.move < 0) state.SkipWithError("no best move");
        total += ctx.counts.nnodes;
        benchmark::DoNotOptimize(r);
    }
    state.counters["nodes"] = benchmark::Counter(double(ctx.counts.nnodes));
    state.counters["rate"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
}

void BM_BestStart(benchmark::State &state) { run(state, START); }
void BM_BestKiwipete(benchmark::State &state) { run(state, KIWIPETE); }

}  // namespace

BENCHMARK(BM_BestStart)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BestKiwipete)->Arg(4)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--kiwipete-g6") == 0) {
        benchmark::RegisterBenchmark("BM_BestKiwipete", BM_BestKiwipete)->Arg(6)->Iterations(1)->Unit(benchmark::kSecond);
        argv[1] = argv[0];
        argc--;
        argv++;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
