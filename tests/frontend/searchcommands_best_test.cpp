// The commands b and g: what they print for a mated or stalemated side, the
// depths g runs and the numbers it refuses, and b's deepening by a ply a time
// up to the deepest depth the history has room for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/engines.h"
#include "frontend/input.h"
#include "frontend/searchcommands.h"
#include "frontend/session.h"
#include "moves/moves.h"
#include "report/report.h"
#include "search/bestmove.h"
#include "search/context.h"
#include "support/bestpositions.h"
#include "support/playtext.h"
#include "support/testpos.h"
#include "testsession.h"

namespace {

class BestMove : public ::testing::Test {
protected:
    void SetUp() override { enddeepening(testsession()); }
    void TearDown() override { enddeepening(testsession()); }
};

// One depth on the session's context, as the printer writes it.
int sessionply(int d) {
    EngineSession &e = testsession().engines;
    return bestply(e.context, position, e.root, d).move;
}

TEST_F(BestMove, NoLegalMoveIsDrawOrLoss) {
    setfen(STALEMATE);
    initroot(position, testsession().engines.root);
    Captured c = capture([] { EXPECT_EQ(sessionply(0), -1); });
    EXPECT_EQ(c.out, "Draw !\n");
    setfen(CHECKMATE);
    initroot(position, testsession().engines.root);
    c = capture([] { EXPECT_EQ(sessionply(0), -2); });
    EXPECT_EQ(c.out, "You win !\n");

    // The commands add their own line, and b offers no move.
    setfen(STALEMATE);
    EXPECT_EQ(capture([] { bestcommand(testsession(), ""); }).out, "Draw !\nDraw !\n");
    setfen(CHECKMATE);
    EXPECT_EQ(capture([] { findbestcommand(testsession(), "4"); }).out, "You win !\nYou win !\nYou won !\n");
}

TEST_F(BestMove, CommandGRunsDepthsUpToPlyMinusThree) {
    setfen(START);
    std::string out = capturestdout([] { findbestcommand(testsession(), "3"); });
    EXPECT_NE(out.find("Depth 0 -> "), std::string::npos) << out;
    EXPECT_EQ(out.find("Depth 1 -> "), std::string::npos) << out;
    EXPECT_NE(out.find("\nBest move: "), std::string::npos) << out;

    out = capturestdout([] { findbestcommand(testsession(), "4"); });
    EXPECT_NE(out.find("Depth 0 -> "), std::string::npos);
    EXPECT_NE(out.find("Depth 1 -> "), std::string::npos);

    // Too small, unreadable, or deeper than the principal variation holds: nothing at all.
    TreeCounts &counts = testsession().engines.context.counts;
    counts.nnodes = 12345;
    testsession().deepening = 1;
    for (const char *arg : {"2", "0", "", "x3", "-3", "66", "4294967295"}) {
        Captured c = capture([&] { findbestcommand(testsession(), arg); });
        EXPECT_EQ(c.out, "") << arg;
        EXPECT_EQ(c.err, "") << arg;
    }
    EXPECT_EQ(counts.nnodes, 12345u);
    EXPECT_EQ(testsession().deepening, 1);
}

TEST_F(BestMove, CommandBDeepensByOnePlyUpToTheDeepestThatFits) {
    // In a stalemate each b ends at once, so the depth can be watched to its limit.
    setfen(STALEMATE);
    capture([] { bestcommand(testsession(), ""); });
    EXPECT_EQ(testsession().deepening, 1);
    EXPECT_EQ(testsession().deepply, 0u);
    capture([] { bestcommand(testsession(), ""); });
    EXPECT_EQ(testsession().deepply, 1u);
    testsession().deepply = unsigned(MAXBESTDEPTH) - 1;
    capture([] { bestcommand(testsession(), ""); });
    EXPECT_EQ(testsession().deepply, unsigned(MAXBESTDEPTH));
    capture([] { bestcommand(testsession(), ""); });
    EXPECT_EQ(testsession().deepply, unsigned(MAXBESTDEPTH));

    // A long history leaves less room for the search's own moves.
    position.omoves = MAXHISTORY - BESTRESERVE - 3;
    EXPECT_EQ(maxbestdepth(position), 3);
    capture([] { bestcommand(testsession(), ""); });
    EXPECT_EQ(testsession().deepply, 3u);
    position.omoves = MAXHISTORY - BESTRESERVE + 1;
    EXPECT_EQ(maxbestdepth(position), -1);
    EXPECT_EQ(capture([] { bestcommand(testsession(), ""); }).out, "");
    EXPECT_EQ(capture([] { EXPECT_EQ(sessionply(0), -3); }).out, "");
    position.omoves = 0;
}

}  // namespace
