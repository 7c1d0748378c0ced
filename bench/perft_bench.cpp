// Leaves per second of the move core (generation, make, unmake and the
// attack test), counted the way the searches walk the tree: one global list,
// regenerated for the parent after each child.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "benchboard.h"
#include "moves/moves.h"
#include "position/position.h"

namespace {

uint64_t perft(int depth) {
    MoveList list;
    genmoves(position, list);
    uint64_t count = 0;
    for (uint32_t i = 0; i < list.moves; i++) {
        if (makemove(position, list.move[i]) == 0) count += depth == 1 ? 1 : perft(depth - 1);
        unmakemove(position);
    }
    return count;
}

void run(benchmark::State &state, const char *placement, const char *castling, int depth, uint64_t expected) {
    setboard(placement, 0, castling);
    uint64_t leaves = 0;
    for (auto _ : state) {
        const uint64_t n = perft(depth);
        if (n != expected) state.SkipWithError("wrong leaf count");
        leaves += n;
        benchmark::DoNotOptimize(n);
    }
    state.counters["leaves"] = benchmark::Counter(double(leaves), benchmark::Counter::kIsRate);
}

void BM_PerftStart5(benchmark::State &state) {
    run(state, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "KQkq", 5, 4865609);
}
void BM_PerftKiwipete4(benchmark::State &state) {
    run(state, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", "KQkq", 4, 4085603);
}

}  // namespace

BENCHMARK(BM_PerftStart5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerftKiwipete4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
