// The best-move search on set-up positions: the evaluation, mate scores and
// distances, the root order kept between depths, the results for a mated or
// stalemated side, the commands' limits, and a node-count signature that
// changes only when the search itself is changed on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "moves/moves.h"
#include "report/report.h"
#include "search/bestmove.h"
#include "search/context.h"
#include "search/recorder.h"
#include "support/bestpositions.h"
#include "support/playtext.h"
#include "support/testpos.h"

namespace {

// A context with a root order of its own.
struct BestRun : recorder::Bench {
    RootOrder root{};
    // bestply from a fresh root order, what it reported kept in seen.
    BestResult ply(int d) { return bestply(ctx, position, root, d); }
    // The shown score and mate distance of a root move, as the tests read them.
    std::string shown(const std::string &text) const {
        const recorder::Root *r = seen.root(text);
        if (r == nullptr) return "";
        const int score = r->move.score;
        std::string out = std::to_string(-score);
        if (std::abs(score) >= MATESHOWN) {
            char mate[16];
            std::snprintf(mate, sizeof mate, score < 0 ? " Mate%02d" : " -Mate%02d",
                          (r->move.depth - std::abs(score) + MATESCORE + 2) / 2);
            out += mate;
        }
        if (!r->line.empty()) out += " " + r->line;
        if (r->end == LineEnd::END) out += " END";
        if (r->move.newbest) out += " New best";
        return out;
    }
};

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
        {MATEIN1, 0, "Ra8+", "32000 Mate01 END New best"},
        {MATEIN1, 2, "Ra8+", "32002 Mate01 END New best"},
        {MATEIN2, 2, "Kb6", "32000 Mate02 Kb8 Rh8+ END"},
    };
    for (const Case &c : cases) {
        setfen(c.fen);
        BestRun run;
        initroot(position, run.root);
        run.ply(c.depth);
        EXPECT_EQ(run.shown(c.move), c.shown) << c.fen << " depth " << c.depth;
    }
    // With a mate on the board the best move is announced with its mate score.
    setfen(MATEIN1);
    BestRun run;
    initroot(position, run.root);
    const BestResult r = run.ply(2);
    EXPECT_EQ(r.move, 11);
    EXPECT_STREQ(r.text, "Ra8+");
    EXPECT_EQ(-r.score, 32002);
    ASSERT_EQ(run.seen.depths.size(), 1u);
    EXPECT_EQ(run.seen.depths[0].move, 11);
    EXPECT_EQ(run.seen.depths[0].depth, 2);
}

TEST_F(BestMove, BareKingsCountedByHand) {
    // Depth 0, root moves Ka2, Kb1, Kb2. Ka2: the first reply is searched in
    // full (the five quiet king moves counted in both passes, then the node
    // itself: 11), the other two stand pat (1 each), and the full-width node
    // counts once: 14. Kb1 and Kb2 stop after their first reply, which is
    // already no better for black: 11 + 1 and 2 x 8 + 1 + 1. So 44 nodes, of
    // which 3 full-width; 5 static evaluations; quiescence depth 1 only.
    setfen("k7/8/8/8/8/8/8/K7 w - - 0 1");
    BestRun run;
    const BestResult r = findbest(run.ctx, position, run.root, 0);
    ASSERT_GE(r.move, 0);
    EXPECT_EQ(r.counts.nnodes, 44u);
    EXPECT_EQ(r.counts.qnodes, 41u);
    EXPECT_EQ(r.counts.enodes, 5u);
    EXPECT_EQ(r.counts.qmax, 1u);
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
    unmakemove(position);
    setfen(fen);
    BestRun run;
    initroot(position, run.root);
    run.ply(0);
    EXPECT_EQ(run.shown("Kg1").rfind("-820 Nxe4", 0), 0u) << run.shown("Kg1");
}

TEST_F(BestMove, NextDepthSearchesInOrderOfScores) {
    setfen(START);
    BestRun run;
    initroot(position, run.root);
    run.ply(0);
    const RootOrder &root = run.root;
    std::vector<int> sorted(root.order, root.order + root.count);
    ASSERT_EQ(sorted.size(), 20u);
    for (size_t k = 1; k < sorted.size(); k++) EXPECT_LE(root.score[sorted[k - 1]], root.score[sorted[k]]) << k;
    // Equal scores keep the order in which they were searched.
    std::vector<int> searched = run.seen.order();
    for (size_t k = 1; k < sorted.size(); k++)
        if (root.score[sorted[k - 1]] == root.score[sorted[k]]) {
            auto a = std::find(searched.begin(), searched.end(), sorted[k - 1]);
            auto b = std::find(searched.begin(), searched.end(), sorted[k]);
            EXPECT_LT(a, b) << k;
        }

    run.seen.clear();
    const BestResult second = run.ply(1);
    EXPECT_EQ(run.seen.order(), sorted);
    EXPECT_EQ(second.depth, 1);
    EXPECT_GE(second.move, 0);
}

TEST_F(BestMove, IllegalOrVanishedRootMovesDropOut) {
    // The pinned knight's six moves are in the list but not legal.
    setfen("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1");
    BestRun run;
    initroot(position, run.root);
    ASSERT_EQ(run.root.count, 10u);
    run.root.order[9] = int(movesof().moves) + 5;  // an index from a longer list
    run.ply(0);
    EXPECT_EQ(run.root.count, 4u);
    std::vector<int> searched = run.seen.order();
    ASSERT_EQ(searched.size(), 4u);
    for (int idx : searched) EXPECT_EQ(position.pieces[WHITE][movepiece(movesof().move[idx])].type, KING);
    EXPECT_EQ(run.seen.started[3].place, 4u);
    EXPECT_EQ(run.seen.started[3].total, 10u);
}

// The texts of a line, blank-separated.
std::string texts(const PrincipalLine &line) {
    std::string out;
    for (int k = 0; k < line.length; k++) out += (k ? " " : "") + std::string(line.text[k]);
    return out;
}

TEST_F(BestMove, PrincipalLineNamesABrokenLineAndRestoresThePosition) {
    setfen(START);
    HashKey key = position.hash;
    struct Case {
        std::vector<int> line;  // pv[n] first
        const char *texts;
        LineEnd end;
    } cases[] = {
        {{11, 11, -1}, "e4 e5", LineEnd::END},
        {{11, 11, 3}, "e4 e5 Qg4", LineEnd::DEPTH},
        {{11, 40}, "e4", LineEnd::BADINDEX},
    };
    BestRun run;
    PrincipalLine line;
    for (const Case &c : cases) {
        int n = int(c.line.size()) - 1;
        for (int k = 0; k <= n; k++) run.ctx.pv[n - k] = c.line[k];
        principalline(run.ctx, position, n, line);
        EXPECT_EQ(texts(line), c.texts);
        EXPECT_EQ(line.end, c.end);
        EXPECT_FALSE(line.keychanged);
        EXPECT_EQ(position.hash, key);
        EXPECT_EQ(position.omoves, 0u);
    }
    // An illegal move: the black king walks into the rook's file.
    setfen("4k3/8/8/8/8/8/8/3RK3 b - - 0 1");
    key = position.hash;
    int bad = findword("e8d8/3");
    ASSERT_GE(bad, 0);
    run.ctx.pv[0] = bad;
    principalline(run.ctx, position, 0, line);
    EXPECT_EQ(texts(line), "Kd8@");
    EXPECT_EQ(line.end, LineEnd::ILLEGAL);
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
        unmakemove(position);
        PositionSnapshot before = snapshot();
        uint32_t hmove = position.Hmove;
        // One list per read: movesof() returns a fresh list each call, so
        // the begin and end of a range must come from the same one.
        const MoveList beforemoves = movesof();
        std::vector<Move> list(beforemoves.move, beforemoves.move + beforemoves.moves);
        BestRun run;
        const BestResult best = findbest(run.ctx, position, run.root, c.p);
        const int r = best.move;
        ASSERT_GE(r, 0) << c.fen;
        EXPECT_EQ(comparesnapshots(before, snapshot()), "") << c.fen;
        EXPECT_EQ(position.Hmove, hmove);
        const MoveList aftermoves = movesof();
        EXPECT_EQ(std::vector<Move>(aftermoves.move, aftermoves.move + aftermoves.moves), list);
        EXPECT_EQ(checkposition(position).faults, 0u);
        char text[MOVETEXTSIZE];
        movetext(position, movesof(), unsigned(r), text, 0);
        EXPECT_EQ(best.counts.nnodes, c.nnodes) << c.fen;
        EXPECT_EQ(best.counts.qnodes, c.qnodes) << c.fen;
        EXPECT_EQ(best.counts.enodes, c.enodes) << c.fen;
        EXPECT_EQ(best.counts.qmax, c.qmax) << c.fen;
        EXPECT_STREQ(text, c.best) << c.fen;
        EXPECT_STREQ(best.text, c.best) << c.fen;
    }
}

// Two contexts side by side, each with its own root order: the same root
// moves in the same order with the same scores, and the same counts.
TEST_F(BestMove, TwoContextsSideBySide) {
    setfen(ENDGAME);
    BestRun one, two;
    const BestResult a = findbest(one.ctx, position, one.root, 1);
    const BestResult b = findbest(two.ctx, position, two.root, 1);
    EXPECT_EQ(a.move, b.move);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.counts.nnodes, b.counts.nnodes);
    EXPECT_EQ(one.seen.order(), two.seen.order());
    ASSERT_EQ(one.seen.roots.size(), two.seen.roots.size());
    for (size_t k = 0; k < one.seen.roots.size(); k++) {
        EXPECT_EQ(one.seen.roots[k].move.score, two.seen.roots[k].move.score);
        EXPECT_EQ(one.seen.roots[k].line, two.seen.roots[k].line);
    }
}

}  // namespace
