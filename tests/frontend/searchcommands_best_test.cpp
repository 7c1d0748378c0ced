// The commands b and g.
// The best-move search on set-up positions: the evaluation, mate scores and
// distances, the root order kept between depths, the results for a mated or
// stalemated side, the commands' limits, and a node-count signature that
// changes only when the search itself is changed on purpose.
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
#include "support/playtext.h"
#include "support/testpos.h"
#include "testsession.h"

namespace {

const char *const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char *const ENDGAME = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";  // third of the perft suite
const char *const MATEIN1 = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";          // Ra8 mates, nothing else does
const char *const MATEIN2 = "k7/8/2K5/8/8/8/8/7R w - - 0 1";              // no mate in one
const char *const STALEMATE = "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1";
const char *const CHECKMATE = "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1";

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
