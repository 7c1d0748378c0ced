// Leaves per second of the move core (generation, make, unmake and the
// attack test), counted the way the searches walk the tree: one global list,
// regenerated for the parent after each child.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "moves/moves.h"
#include "position/position.h"

namespace {

uint64_t perft(int depth) {
    genmoves();
    uint64_t count = 0;
    for (uint32_t i = 0; i < position.movelist.moves; i++) {
        if (makemove(position.movelist.move[i]) == 0) count += depth == 1 ? 1 : perft(depth - 1);
        unmakemove();
        if (depth > 1) genmoves();
    }
    return count;
}

// Places a FEN placement, side and castling field directly; the benchmark
// must not depend on the FEN reader.
void setboard(const char *placement, int blackmove, const char *castling) {
    clearposition(0x12345678);
    int file = 0, rank = 7;
    for (const char *p = placement; *p != '\0'; p++) {
        if (*p == '/') {
            rank--;
            file = 0;
        } else if (*p >= '1' && *p <= '8') {
            file += *p - '0';
        } else {
            static const char letters[] = "kqrbnp";
            int type = 0;
            for (int t = 0; t < 6; t++) {
                if ((*p | 0x20) == letters[t]) type = t + 1;
            }
            placepiece(type, makesquare(file++, rank), (*p & 0x20) ? BLACK : WHITE);
        }
    }
    position.blackmove = blackmove;
    for (const char *c = castling; *c != '\0'; c++) {
        if (*c == 'K') position.wshort = 1;
        if (*c == 'Q') position.wlong = 1;
        if (*c == 'k') position.bshort = 1;
        if (*c == 'q') position.blong = 1;
    }
    if (finishsetup() != 0) {
        std::fprintf(stderr, "benchmark position refused\n");
        std::exit(1);
    }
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
