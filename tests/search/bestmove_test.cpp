// The best-move search on set-up positions: the evaluation, mate scores and
// distances, the root order kept between depths, the results for a mated or
// stalemated side, the commands' limits, and a node-count signature that
// changes only when the search itself is changed on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "moves/moves.h"
#include "report/report.h"
#include "report/settings.h"
#include "search/bestmove.h"
#include "search/counters.h"
#include "search/matesearch.h"
#include "search/transtable.h"
#include "search/treecount.h"
#include "support/playtext.h"
#include "support/testpos.h"

namespace {

const char *const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char *const ENDGAME = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";  // third of the perft suite
const char *const MATEIN1 = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";          // Ra8 mates, nothing else does
const char *const MATEIN2 = "k7/8/2K5/8/8/8/8/7R w - - 0 1";              // no mate in one
const char *const STALEMATE = "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1";
const char *const CHECKMATE = "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1";

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> result;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        result.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return result;
}

// The line of the root move with this text, or "" when it has none.
std::string rootline(const std::string &out, const std::string &text) {
    for (const std::string &line : lines(out))
        if (line.rfind(text + " ", 0) == 0 && line.find(" -> ") != std::string::npos) return line;
    return "";
}

// The MoveList indexes of the root lines, in the order they were printed.
std::vector<int> printedorder(const std::string &out) {
    std::vector<int> order;
    for (const std::string &line : lines(out)) {
        size_t open = line.find(") -> ");
        if (open == std::string::npos || line.rfind("Depth", 0) == 0) continue;
        size_t start = line.rfind('(', open);
        order.push_back(std::stoi(line.substr(start + 1, open - start - 1)));
    }
    return order;
}

class BestMove : public ::testing::Test {};

TEST_F(BestMove, EvaluateCountsMaterialAndPawnAdvance) {
    struct Case {
        const char *fen;
        int score;
    } cases[] = {
        {START, 0},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 8},  // 1.e4: 9 - 1
        {"4k3/8/4P3/8/8/8/8/4K3 w - - 0 1", 125},                           // sixth rank: 100 + 25
        {"4k3/8/8/8/8/4p3/8/4K3 w - - 0 1", -125},                          // the same for black
        {"3qk3/8/8/8/8/8/8/R3K3 b - - 0 1", 510 - 950},
        {"4k3/8/8/8/8/8/8/1NB1K3 w - - 0 1", 310 + 320},
    };
    for (const Case &c : cases) {
        setfen(c.fen);
        EXPECT_EQ(evaluate(position), c.score) << c.fen;
    }
}

TEST_F(BestMove, MateScoresAndDistances) {
    struct Case {
        const char *fen;
        int depth;
        const char *move;
        const char *shown;
    } cases[] = {
        {MATEIN1, 0, "Ra8+", "-> 32000 Mate01 END New best !"},
        {MATEIN1, 2, "Ra8+", "-> 32002 Mate01 END New best !"},
        {MATEIN2, 2, "Kb6", "-> 32000 Mate02 Kb8 Rh8+ END"},
    };
    for (const Case &c : cases) {
        setfen(c.fen);
        initroot(position);
        std::string out = capturestdout([&] { bestply(position, c.depth); });
        std::string line = rootline(out, c.move);
        EXPECT_NE(line.find(c.shown), std::string::npos) << c.fen << " depth " << c.depth << "\n"
                                                         << out;
    }
    // With a mate on the board the best move is announced with its mate score.
    setfen(MATEIN1);
    initroot(position);
    std::string out = capturestdout([] { EXPECT_GE(bestply(position, 2), 0); });
    EXPECT_NE(out.find("Depth 2 -> best move Ra8+ (11) = 32002 !\n"), std::string::npos) << out;
}

TEST_F(BestMove, BareKingsCountedByHand) {
    // Depth 0, root moves Ka2, Kb1, Kb2. Ka2: the first reply is searched in
    // full (the five quiet king moves counted in both passes, then the node
    // itself: 11), the other two stand pat (1 each), and the full-width node
    // counts once: 14. Kb1 and Kb2 stop after their first reply, which is
    // already no better for black: 11 + 1 and 2 x 8 + 1 + 1. So 44 nodes, of
    // which 3 full-width; 5 static evaluations; quiescence depth 1 only.
    setfen("k7/8/8/8/8/8/8/K7 w - - 0 1");
    treecounts.qmax = 0;
    int r = -9;
    capture([&] { r = findbest(position, 0); });
    ASSERT_GE(r, 0);
    EXPECT_EQ(treecounts.nnodes, 44u);
    EXPECT_EQ(treecounts.qnodes, 41u);
    EXPECT_EQ(treecounts.enodes, 5u);
    EXPECT_EQ(treecounts.qmax, 1u);
}

TEST_F(BestMove, ForcingCapturesAreTriedFirst) {
    // After a white king move black wins the bishop with the rook or the
    // knight, for the same score. The rook's capture comes first in the list,
    // but only the knight's takes a piece of a smaller type number, so it is
    // searched first and, the tie being no improvement, stays the line.
    const char *fen = "4r3/k7/8/8/4B3/2n5/7K/8 w - - 0 1";
    setfen(fen);
    ASSERT_EQ(playtext("Kg1"), 0);
    ASSERT_LT(findword("e8e4/20"), findword("c3e4/16"));
    takeback(position);
    setfen(fen);
    initroot(position);
    std::string out = capturestdout([] { bestply(position, 0); });
    EXPECT_NE(rootline(out, "Kg1").find("-> -820 Nxe4"), std::string::npos) << out;
}

TEST_F(BestMove, NextDepthSearchesInOrderOfScores) {
    setfen(START);
    initroot(position);
    std::string first = capturestdout([] { bestply(position, 0); });
    std::vector<int> sorted(rootorder, rootorder + rootcount);
    ASSERT_EQ(sorted.size(), 20u);
    for (size_t k = 1; k < sorted.size(); k++)
        EXPECT_LE(rootscore[sorted[k - 1]], rootscore[sorted[k]]) << k;
    // Equal scores keep the order in which they were searched.
    std::vector<int> searched = printedorder(first);
    for (size_t k = 1; k < sorted.size(); k++)
        if (rootscore[sorted[k - 1]] == rootscore[sorted[k]]) {
            auto a = std::find(searched.begin(), searched.end(), sorted[k - 1]);
            auto b = std::find(searched.begin(), searched.end(), sorted[k]);
            EXPECT_LT(a, b) << k;
        }

    std::string second = capturestdout([] { bestply(position, 1); });
    EXPECT_EQ(printedorder(second), sorted);
    EXPECT_NE(second.find("Depth 1 -> best move "), std::string::npos);
}

TEST_F(BestMove, IllegalOrVanishedRootMovesDropOut) {
    // The pinned knight's six moves are in the list but not legal.
    setfen("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1");
    initroot(position);
    ASSERT_EQ(rootcount, 10u);
    rootorder[9] = int(movesof().moves) + 5;  // an index from a longer list
    std::string out = capturestdout([] { bestply(position, 0); });
    EXPECT_EQ(rootcount, 4u);
    std::vector<int> printed = printedorder(out);
    EXPECT_EQ(printed.size(), 4u) << out;
    for (int idx : printed) EXPECT_EQ(position.pieces[WHITE][movepiece(movesof().move[idx])].type, KING);
    EXPECT_NE(out.find(" 4/10 "), std::string::npos) << out;
}

TEST_F(BestMove, PrintbestReportsABrokenLineAndRestoresThePosition) {
    setfen(START);
    HashKey key = position.hash;
    struct Case {
        std::vector<int> line;  // pv[n] first
        const char *out;
    } cases[] = {
        {{11, 11, -1}, " e4 e5 END"},
        {{11, 11, 3}, " e4 e5 Qg4"},
        {{11, 40}, " e4ZZZZZZZ ERROR in printbest !\n"},
    };
    for (const Case &c : cases) {
        int n = int(c.line.size()) - 1;
        for (int k = 0; k <= n; k++) pv[n - k] = c.line[k];
        EXPECT_EQ(capturestdout([&] { printbest(position, n); }), c.out);
        EXPECT_EQ(position.hash, key);
        EXPECT_EQ(position.omoves, 0u);
    }
    // An illegal move: the black king walks into the rook's file.
    setfen("4k3/8/8/8/8/8/8/3RK3 b - - 0 1");
    key = position.hash;
    int bad = findword("e8d8/3");
    ASSERT_GE(bad, 0);
    pv[0] = bad;
    EXPECT_EQ(capturestdout([] { printbest(position, 0); }), " Kd8@XXXXXX ERROR in printbest !!!!\n");
    EXPECT_EQ(position.hash, key);
    EXPECT_EQ(position.omoves, 0u);
}

TEST_F(BestMove, NodeSignatureAndPositionRestored) {
    // Fixed-depth node counts: a change means the search itself has changed.
    // A short game with one move taken back comes first, so the history,
    // the redo list and the halfmove clock must survive the root moves too.
    struct Case {
        const char *fen;
        const char *moves;
        int p;
        uint64_t nnodes, qnodes, enodes;
        uint32_t qmax;
        const char *best;
    } cases[] = {
        {START, "Nf3 Nc6 Nc3", 1, 42399, 42205, 3101, 7, "h4"},
        {ENDGAME, "Ka4 Rh6 Kb3", 1, 32677, 32611, 1540, 7, "Rxf4+"},
    };
    for (const Case &c : cases) {
        setfen(c.fen);
        ASSERT_EQ(playline(c.moves), 0) << c.moves;
        takeback(position);
        PositionSnapshot before = snapshot();
        uint32_t unmade = position.unmade, hmove = position.Hmove, hdepth = position.hmovedepth;
        std::vector<Move> redo(position.unmadelist, position.unmadelist + unmade);
        std::vector<Move> list(movesof().move, movesof().move + movesof().moves);
        treecounts.qmax = 0;
        int r = -9;
        capture([&] { r = findbest(position, c.p); });
        ASSERT_GE(r, 0) << c.fen;
        EXPECT_EQ(comparesnapshots(before, snapshot()), "") << c.fen;
        EXPECT_EQ(std::vector<Move>(position.unmadelist, position.unmadelist + position.unmade), redo);
        EXPECT_EQ(position.Hmove, hmove);
        EXPECT_EQ(position.hmovedepth, hdepth);
        EXPECT_EQ(std::vector<Move>(movesof().move, movesof().move + movesof().moves), list);
        EXPECT_EQ(checkposition(position).faults, 0u);
        char text[MOVETEXTSIZE];
        movetext(position, movesof(), unsigned(r), text, 0);
        EXPECT_EQ(treecounts.nnodes, c.nnodes) << c.fen;
        EXPECT_EQ(treecounts.qnodes, c.qnodes) << c.fen;
        EXPECT_EQ(treecounts.enodes, c.enodes) << c.fen;
        EXPECT_EQ(treecounts.qmax, c.qmax) << c.fen;
        EXPECT_STREQ(text, c.best) << c.fen;
    }
}

}  // namespace
