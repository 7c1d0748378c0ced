// Tree counting through its commands: e against public perft counts and
// against a plain make/unmake count of every counter, c with its leaf
// reports and sum identities, T with its indented dump, and the argument
// cases that must do nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "report/report.h"
#include "search/context.h"
#include "search/treecount.h"
#include "support/playtext.h"
#include "support/testpos.h"

#include "search/recorder.h"
#include "search/treecountref.h"

namespace {

using namespace treecountref;

class TreeCountPerft : public testing::TestWithParam<PerftRow> {};

// Seeds of random games whose positions put every rule of the last ply to
// work: en passant along a pinned rank or diagonal and out of check,
// castling with a rook open to capture, promotions onto checks, double
// checks, and kings short of moves.
const char *const walkseeds[] = {
    STARTFEN,
    KIWIPETE,
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1",         // exd3 opens the rank to the king
    "8/8/8/r1pP1K2/8/8/8/k7 w - c6 0 1",         // dxc6 opens the rank to the king
    "B7/8/8/8/4pP2/8/8/4K2k b - f3 0 1",         // exf3 stays on its pin line
    "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",         // exd3 takes the checker
    "r3k2r/6B1/8/8/8/8/1b6/R3K2R w KQkq - 0 1",  // the corner rooks can be taken
    "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq - 0 1",
    "3k4/1P3P2/8/8/8/8/1p3p2/R2K3r w - - 0 1",
    "4r2k/8/8/8/1b6/8/8/1R2K3 w - - 0 1",
    "8/k1P5/8/1K6/8/8/8/8 w - - 0 1",
    "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1",
};

// counttree's counters from zero, on a context of its own.
Counters fastcount(int depth) {
    recorder::Bench b;
    return readcounters(counttree(b.ctx, position, depth));
}

// Every position of many random games, counted to one and two plies, must
// give the counters of make and unmake and leave position and list alone.
TEST(TreeCount, LastPlyMatchesMakeUnmakeAlongRandomGames) {
    std::mt19937 random(20261222);
    int positions = 0, failures = 0;
    for (const char *fen : walkseeds) {
        for (int game = 0; game < 8 && failures < 5; game++) {
            setfen(fen);
            std::string line;
            for (int ply = 0; ply < 40 && failures < 5; ply++) {
                const PositionSnapshot before = snapshot();
                const MoveList list = movesof();
                for (int depth = 0; depth <= 1; depth++) {
                    Counters expected{};
                    referencecount(depth, expected);
                    const Counters got = fastcount(depth);
                    const std::string moved = comparesnapshots(before, snapshot());
                    const bool samelist = list.moves == movesof().moves &&
                                          memcmp(list.move, movesof().move, list.moves * sizeof(Move)) == 0;
                    if (got != expected || !moved.empty() || !samelist) {
                        ADD_FAILURE() << fen << " after" << line << ", depth " << depth << "\ngot " << describe(got)
                                      << "\nexpected " << describe(expected) << "\n"
                                      << moved
                                      << (samelist ? "" : " MoveList changed");
                        failures++;
                    }
                }
                positions++;
                unsigned legal[MOVESTORE], nlegal = 0;
                const MoveList moves = movesof();
                for (unsigned i = 0; i < moves.moves; i++) {
                    if (makemove(position, moves.move[i]) == 0) legal[nlegal++] = i;
                    unmakemove(position);
                }
                if (nlegal == 0) break;
                const unsigned pick = legal[random() % nlegal];
                char text[MOVETEXTSIZE];
                movetext(position, movesof(), pick, text, 0);
                line += std::string(" ") + text;
                ASSERT_EQ(playmove(position, movesof(), pick), 0);
            }
        }
    }
    EXPECT_GT(positions, 3000);
}

// The end nodes of a leaf parent are added at once: wherever a multiple of
// 4,194,304 falls among them or on the parent itself, the progress must
// come once, with the count at the multiple.
TEST(TreeCount, ProgressWhereverTheMultipleFalls) {
    const char *const fens[] = {KIWIPETE, "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"};
    for (const char *fen : fens) {
        setfen(fen);
        const uint64_t multiple = uint64_t(3) << 22;
        for (uint64_t back = 0; back <= 50; back++) {
            SCOPED_TRACE(std::string(fen) + " from " + std::to_string(multiple - back));
            Counters expected{};
            expected.nnodes = multiple - back;
            std::vector<uint64_t> reference;
            referencecount(0, expected, &reference);
            recorder::Bench b;
            b.ctx.counts.nnodes = multiple - back;
            const TreeCounts got = counttree(b.ctx, position, 0);
            EXPECT_EQ(b.seen.progressat, reference);
            EXPECT_EQ(readcounters(got), expected);
        }
    }
}

// countnodes reports progress when its own increments reach a multiple of
// 1,048,576 (the leaf reports aside), but the counts below its leaves keep
// to 4,194,304.
TEST(NodeCount, ProgressEveryMebinodeForItsOwnIncrementsOnly) {
    const uint64_t mebi = uint64_t(1) << 20;
    const struct {
        const char *name;
        int depth;
        uint64_t from;
        std::vector<uint64_t> progress;
    } rows[] = {
        {"the twentieth leaf reaches it", -1, mebi - 20, {mebi}},
        {"the split root reaches it", -1, mebi - 21, {mebi}},
        {"passed among the end nodes below the first leaf", 0, mebi - 5, {}},
        {"reached by the node below the first leaf", 0, mebi - 21, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        setfen(STARTFEN);
        recorder::Bench b;
        b.ctx.counts.nnodes = row.from;
        countnodes(b.ctx, position, 0, row.depth, 1);
        EXPECT_EQ(b.seen.progressat, row.progress);
        ASSERT_EQ(b.seen.leaves.size(), 20u);
        EXPECT_EQ(b.seen.leaves[0].report.number, 1u);
        EXPECT_EQ(b.seen.leaves[19].report.number, 20u);
    }
}

// Two contexts side by side, each on its own copy of the counters: the
// same count, and neither touches the other.
TEST(TreeCount, TwoContextsSideBySide) {
    setfen(KIWIPETE);
    recorder::Bench one, two;
    two.ctx.counts.nnodes = 7;
    const TreeCounts a = counttree(one.ctx, position, 2);
    const TreeCounts b = counttree(two.ctx, position, 2);
    EXPECT_EQ(a.enodes, 97862u);
    EXPECT_EQ(b.enodes, a.enodes);
    EXPECT_EQ(b.nnodes, a.nnodes + 7);
    EXPECT_EQ(one.ctx.counts.nnodes, a.nnodes);
}

}  // namespace
