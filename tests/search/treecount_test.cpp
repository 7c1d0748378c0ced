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
#include "report/settings.h"
#include "search/bestmove.h"
#include "search/counters.h"
#include "search/matesearch.h"
#include "search/transtable.h"
#include "search/treecount.h"
#include "support/playtext.h"
#include "support/testpos.h"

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

// counttree's counters from zero.
Counters fastcount(int depth) {
    treecounts.nnodes = treecounts.enodes = treecounts.termnodes = treecounts.illnodes = treecounts.totmoves = 0;
    treecounts.whitewins = treecounts.blackwins = treecounts.stalew = treecounts.staleb = 0;
    counttree(position, depth);
    return readcounters();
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
// 4,194,304 falls among them or on the parent itself, the progress line
// must come once, with the count at the multiple.
TEST(TreeCount, ProgressLineWhereverTheMultipleFalls) {
    const char *const fens[] = {KIWIPETE, "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"};
    setclocksource(stoppedclock);
    starttime = readclock();
    for (const char *fen : fens) {
        setfen(fen);
        const uint64_t multiple = uint64_t(3) << 22;
        for (uint64_t back = 0; back <= 50; back++) {
            SCOPED_TRACE(std::string(fen) + " from " + std::to_string(multiple - back));
            Counters expected{};
            expected.nnodes = multiple - back;
            progressshown = 0;
            const Captured reference = capture([&] { referencecount(0, expected); });
            treecounts.nnodes = multiple - back;
            treecounts.enodes = treecounts.termnodes = treecounts.illnodes = treecounts.totmoves = 0;
            treecounts.whitewins = treecounts.blackwins = treecounts.stalew = treecounts.staleb = 0;
            progressshown = 0;
            const Captured fast = capture([] { counttree(position, 0); });
            EXPECT_EQ(fast.err, reference.err);
            EXPECT_EQ(fast.out, reference.out);
            EXPECT_EQ(readcounters(), expected);
        }
    }
    setclocksource(nullptr);
}

// countnodes writes a progress line when its own increments reach a multiple
// of 1,048,576 (besides the line after each leaf), but the counts below its
// leaves keep to 4,194,304.
TEST(NodeCount, ProgressEveryMebinodeForItsOwnIncrementsOnly) {
    const uint64_t mebi = uint64_t(1) << 20;
    const struct {
        const char *name;
        int depth;
        uint64_t from;
        size_t lines;
        const char *segment;  // where the multiple is reached, or the first line
    } rows[] = {
        {"the twentieth leaf reaches it", -1, mebi - 20, 21,
         "1048575 nodes in 0.00\r1048576 nodes in 0.00\r1048576 nodes in 0.00\r"},
        {"the split root reaches it", -1, mebi - 21, 21, "1048575 nodes in 0.00\r1048576 nodes in 0.00\r"},
        {"passed among the end nodes below the first leaf", 0, mebi - 5, 20, "1048592 nodes in 0.00\r"},
        {"reached by the node below the first leaf", 0, mebi - 21, 20, "1048576 nodes in 0.00\r"},
    };
    setclocksource(stoppedclock);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        setfen(STARTFEN);
        treecounts.nnodes = row.from;
        treecounts.countsdone = 0;
        pathlength = 0;
        starttime = readclock();
        const Captured out = capture([&] { countnodes(position, 0, row.depth, 1); });
        size_t lines = 0;
        for (char ch : out.err) lines += ch == '\r';
        EXPECT_EQ(lines, row.lines) << out.err;
        EXPECT_NE(out.err.find(row.segment), std::string::npos) << out.err;
    }
    setclocksource(nullptr);
}

}  // namespace
