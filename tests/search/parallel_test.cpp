// The engines on several threads: the parallel e, c and T against the
// count on one thread, event by event (progress points, leaves, dump
// lines) and counter by counter; the parallel m and M against the search
// on one thread, verdict by verdict; two searches side by side on threads
// of their own; and a stop request that ends parallel work.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "search/context.h"
#include "search/matesearch.h"
#include "search/matetables.h"
#include "search/splitcount.h"
#include "search/splitmate.h"
#include "search/treecount.h"
#include "support/testpos.h"

#include "search/recorder.h"
#include "search/treecountref.h"

namespace {

using treecountref::KIWIPETE;
using treecountref::readcounters;
using treecountref::STARTFEN;

constexpr unsigned THREADS = 4;

// What a count reported, in order, and what it returned.
struct CountRun {
    recorder::Recorder seen;
    TreeCounts counts;
};

enum class Count { E, C, T };
struct CountCase {
    const char *name;
    const char *fen;
    Count kind;
    int a, b;  // e: depth; c: split, depth; T: level, depth
    uint32_t startnum;
    size_t progress;  // progress points at least
};

CountRun runcount(const CountCase &c, unsigned threads) {
    recorder::Bench b;
    setfen(c.fen);
    CountRun out;
    if (c.kind == Count::E) out.counts = counttreejobs(b.ctx, position, c.a, threads);
    else if (c.kind == Count::C) out.counts = countnodesjobs(b.ctx, position, c.a, c.b, c.startnum, threads);
    else dumpmovesjobs(b.ctx, position, c.a, c.b, threads), out.counts = b.ctx.counts;
    out.seen = b.seen;
    return out;
}

class ParallelCounts : public testing::TestWithParam<CountCase> {};

// The counts cross several progress points (4,194,304 nodes apart, and
// 1,048,576 apart at c's split nodes), inside the subtrees and between.
const CountCase countcases[] = {
    {"e5start", STARTFEN, Count::E, 4, 0, 0, 1},
    {"e6rookpawns", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", Count::E, 5, 0, 0, 2},
    {"c3x2start", STARTFEN, Count::C, 2, 1, 0, 1},
    {"c2x2kiwipete", KIWIPETE, Count::C, 1, 2, 0, 40},
    {"cstartnum", KIWIPETE, Count::C, 1, 1, 700, 0},
    {"T2x3start", STARTFEN, Count::T, 1, 2, 0, 0},
};

TEST_P(ParallelCounts, PrintsWhatOneThreadPrints) {
    const CountCase &c = GetParam();
    const CountRun one = runcount(c, 1), many = runcount(c, THREADS);
    EXPECT_TRUE(readcounters(one.counts) == readcounters(many.counts));
    EXPECT_EQ(one.counts.countsdone, many.counts.countsdone);
    EXPECT_EQ(one.counts.sumnnodes, many.counts.sumnnodes);
    EXPECT_EQ(one.counts.Nodeloss, many.counts.Nodeloss);
    EXPECT_EQ(one.seen.progressat, many.seen.progressat);
    ASSERT_EQ(one.seen.leaves.size(), many.seen.leaves.size());
    for (size_t k = 0; k < one.seen.leaves.size(); k++) {
        const LeafReport &x = one.seen.leaves[k].report, &y = many.seen.leaves[k].report;
        EXPECT_EQ(one.seen.leaves[k].path, many.seen.leaves[k].path);
        EXPECT_EQ(x.nnodes, y.nnodes) << k;
        EXPECT_EQ(x.skipped, y.skipped) << k;
    }
    EXPECT_EQ(one.seen.dumptext, many.seen.dumptext);
    ASSERT_EQ(one.seen.dump.size(), many.seen.dump.size());
    for (size_t k = 0; k < one.seen.dump.size(); k++) {
        EXPECT_EQ(one.seen.dump[k].nnodes, many.seen.dump[k].nnodes) << k;
        EXPECT_EQ(one.seen.dump[k].total, many.seen.dump[k].total) << k;
    }
    // Sizes that make the cases worth having.
    EXPECT_GE(one.seen.progressat.size(), c.progress);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParallelCounts, testing::ValuesIn(countcases),
                         [](const testing::TestParamInfo<CountCase> &p) { return std::string(p.param.name); });

// The verdicts of a mate search in root order, and its outcome.
struct MateRun {
    std::vector<std::string> verdicts;
    MateResult r;
};

MateRun runmate(const char *fen, bool avoid, uint32_t n, unsigned threads, MateTables &tables) {
    recorder::Bench b;
    setfen(fen);
    MateRun out;
    out.r = avoid ? avoidmatejobs(b.ctx, position, n, tables, threads) : matesearchjobs(b.ctx, position, n, tables, threads);
    for (const recorder::Root &root : b.seen.roots)
        out.verdicts.push_back(std::string(root.move.text) + " " + std::to_string(int(root.move.verdict)));
    EXPECT_EQ(b.seen.started.size(), b.seen.roots.size());
    return out;
}

struct MateCase {
    const char *fen;
    bool avoid;
    uint32_t n;
};

TEST(ParallelMate, VerdictsOfOneThread) {
    const MateCase cases[] = {
        {"r3k2r/ppp2Npp/1b5n/4p2b/2B1P2q/BQP2P2/P5PP/RN5K w kq - 1 1", false, 2},  // mate in 3
        {"r5rk/2p1Nppp/3p3P/pp2p1P1/4P3/2qnPQK1/8/R6R w - - 1 1", false, 3},        // no mate in 4
        {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", false, 2},
        {"r3k2r/ppp2Npp/1b5n/4p2b/2B1P2q/BQP2P2/P5PP/RN5K w kq - 1 1", true, 2},
        {"8/8/8/8/8/5k2/8/4K2R w K - 0 1", true, 3},
    };
    for (const MateCase &c : cases) {
        SCOPED_TRACE(std::string(c.fen) + (c.avoid ? " M " : " m ") + std::to_string(c.n));
        MateTables unused, tables;
        const MateRun one = runmate(c.fen, c.avoid, c.n, 1, unused);
        // Again on the table the first run filled, as the next command of
        // a session does: the entries it left decide nodes this time.
        for (int run = 0; run < 2; run++) {
            const MateRun many = runmate(c.fen, c.avoid, c.n, THREADS, tables);
            EXPECT_EQ(one.verdicts, many.verdicts) << "run " << run;
            EXPECT_EQ(one.r.result, many.r.result);
            EXPECT_EQ(one.r.move, many.r.move);
            EXPECT_EQ(one.r.count, many.r.count);
            EXPECT_EQ(one.r.legal, many.r.legal);
            EXPECT_EQ(one.r.rootres, many.r.rootres);
        }
    }
}

// Contexts share nothing: two searches and two counts at once, each on a
// thread with its own position, give what each gives alone.
TEST(ParallelEngines, TwoSearchesSideBySide) {
    const char *fens[2] = {"r3k2r/ppp2Npp/1b5n/4p2b/2B1P2q/BQP2P2/P5PP/RN5K w kq - 1 1", KIWIPETE};
    MateResult alone[2];
    TreeCounts counted[2];
    for (int k = 0; k < 2; k++) {
        recorder::Bench b;
        setfen(fens[k]);
        alone[k] = matesearch(b.ctx, position, 2);
        b.ctx.counts = TreeCounts{};
        counted[k] = counttree(b.ctx, position, 2);
    }
    Position start[2];
    for (int k = 0; k < 2; k++) {
        setfen(fens[k]);
        start[k] = position;
    }
    MateResult together[2];
    TreeCounts both[2];
    std::vector<std::thread> threads;
    for (int k = 0; k < 2; k++) {
        threads.emplace_back([&, k] {
            recorder::Bench b;
            Position pos = start[k];
            together[k] = matesearch(b.ctx, pos, 2);
            b.ctx.counts = TreeCounts{};
            both[k] = counttree(b.ctx, pos, 2);
        });
    }
    for (std::thread &t : threads) t.join();
    for (int k = 0; k < 2; k++) {
        EXPECT_EQ(alone[k].result, together[k].result);
        EXPECT_EQ(alone[k].move, together[k].move);
        EXPECT_EQ(alone[k].count, together[k].count);
        EXPECT_TRUE(readcounters(counted[k]) == readcounters(both[k]));
    }
}

// A stop request ends parallel work with SearchStopped, its workers joined.
TEST(ParallelEngines, StopEndsTheWorkers) {
    static std::atomic<int> stopnow{1};
    recorder::Bench b;
    b.ctx.stop = &stopnow;
    setfen(STARTFEN);
    EXPECT_THROW(counttreejobs(b.ctx, position, 6, THREADS), SearchStopped);
    MateTables tables;
    setfen("r5rk/2p1Nppp/3p3P/pp2p1P1/4P3/2qnPQK1/8/R6R w - - 1 1");
    EXPECT_THROW(matesearchjobs(b.ctx, position, 4, tables, THREADS), SearchStopped);
}

}  // namespace
