// Engines at the same time on threads, each with its own position and
// context (and, for the mate search, its own table): the same results as
// one after the other, so no engine shares anything it changes.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "search/bestmove.h"
#include "search/context.h"
#include "search/matesearch.h"
#include "search/recorder.h"
#include "search/treecount.h"
#include "support/testpos.h"

namespace {

const char *const FENS[] = {
    "6rk/6pp/8/6N1/8/8/8/1Q4K1 w - - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};
constexpr size_t N = sizeof FENS / sizeof FENS[0];

struct Outcome {
    uint64_t countnodes = 0, countends = 0;
    int mate = -1, matemove = -1, matecount = -1;
    uint64_t matenodes = 0;
    int best = -9, bestscore = 0;
    uint64_t bestnodes = 0;
    bool operator==(const Outcome &) const = default;
};

// What the three engines give on one position, on a context of its own.
Outcome run(Position &pos) {
    recorder::Bench b;
    Outcome o;
    const TreeCounts c = counttree(b.ctx, pos, 2);
    o.countnodes = c.nnodes;
    o.countends = c.enodes;
    b.ctx.counts = TreeCounts{};
    const MateResult m = matesearch(b.ctx, pos, 1);
    o.mate = m.result;
    o.matemove = m.move;
    o.matecount = m.count;
    o.matenodes = b.ctx.counts.nnodes;
    RootOrder root{};
    const BestResult r = findbest(b.ctx, pos, root, 0);
    o.best = r.move;
    o.bestscore = r.score;
    o.bestnodes = r.counts.nnodes;
    return o;
}

TEST(SearchThreads, EachThreadWithItsPositionAndContextGivesTheSequentialResults) {
    std::vector<std::unique_ptr<Position>> positions;
    Outcome alone[N];
    for (size_t k = 0; k < N; k++) {
        setfen(FENS[k]);
        positions.push_back(std::make_unique<Position>(position));
        alone[k] = run(position);
    }
    Outcome together[N];
    std::vector<std::thread> threads;
    for (size_t k = 0; k < N; k++) threads.emplace_back([&, k] { together[k] = run(*positions[k]); });
    for (std::thread &t : threads) t.join();
    for (size_t k = 0; k < N; k++) {
        SCOPED_TRACE(FENS[k]);
        EXPECT_EQ(together[k], alone[k]);
        EXPECT_GT(alone[k].countnodes, 0u);
    }
    EXPECT_EQ(alone[2].mate, 1);  // Ra6 mates in two
}

// A context heeds the stop flag it is given, at its next look (every
// 65,536 nodes), and another context with the default flag runs on.
TEST(SearchThreads, EachContextHeedsItsOwnStopFlag) {
    setfen(FENS[1]);
    std::atomic<int> stop{1};
    recorder::Bench stopped, running;
    stopped.ctx.stop = &stop;
    EXPECT_THROW(counttree(stopped.ctx, position, 3), SearchStopped);
    EXPECT_GE(stopped.ctx.counts.nnodes, STOPNODES);  // end nodes are added a parent at a time
    EXPECT_LT(stopped.ctx.counts.nnodes, STOPNODES + 256);
    EXPECT_EQ(stoprequested, 0);
    setfen(FENS[1]);  // the stopped count left its moves made
    EXPECT_EQ(counttree(running.ctx, position, 3).enodes, 197281u);
}

}  // namespace
