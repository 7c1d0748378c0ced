// Speed of the mate search on public problems, each solved from a cleared
// table as the first m command of a run would. Reports positions visited per
// second; the search runs on a context of its own whose observer prints
// nothing.
//
//   build/bench/mate_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "benchboard.h"
#include "fen/fen.h"
#include "report/report.h"
#include "search/context.h"
#include "search/matesearch.h"
#include "search/observer.h"
#include "search/transtable.h"

namespace {

struct Problem {
    const char *fen;
    uint32_t moves;
};

const Problem problems[] = {
    // Evans vs MacDonnell, London 1826: 1.Bb5+.
    {"r3k2r/ppp2Npp/1b5n/4p2b/2B1P2q/BQP2P2/P5PP/RN5K w kq - 1 1", 3},
    // Black mates in three after drawing the king out: 1...Bc5+.
    {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 3},
    // Mate in four opening the king's file: 1.hxg7+.
    {"r5rk/2p1Nppp/3p3P/pp2p1P1/4P3/2qnPQK1/8/R6R w - - 1 1", 4},
};

// readfen takes a file, so each problem is written to a scratch file once.
void setproblem(const Problem &p) {
    makekeys(0x12345678);
    char path[] = "/tmp/mate_bench_XXXXXX";
    const int fd = mkstemp(path);
    MessageSink sink{};
    if (fd < 0 || write(fd, p.fen, strlen(p.fen)) < 0 || close(fd) != 0 ||
        readfen(sink, position, path, 1) != 0) {
        fprintf(stderr, "cannot set up %s\n", p.fen);
        exit(1);
    }
    unlink(path);
}

void BM_MateSearch(benchmark::State &state) {
    const Problem &p = problems[state.range(0)];
    setproblem(p);
    TranspositionTable table;
    SearchObserver silent;
    SearchContext ctx(silent, table);
    uint64_t total = 0;
    int result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        table.clear();
        ctx.counts.nnodes = ctx.counts.enodes = 0;
        state.ResumeTiming();

        result = matesearch(ctx, position, p.moves - 1).result;

        state.PauseTiming();
        total += ctx.counts.nnodes;
        state.ResumeTiming();
    }
    if (result != 1) state.SkipWithError("no mate found");
    state.counters["nodes"] = benchmark::Counter(double(total) / double(state.iterations()));
    state.counters["nodes/s"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
    state.SetLabel(std::string("m ") + std::to_string(p.moves));
}

}  // namespace

BENCHMARK(BM_MateSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
