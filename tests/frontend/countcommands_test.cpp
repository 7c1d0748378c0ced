// The count commands e, c and T run on set-up positions.
// Tree counting through its commands: e against public perft counts and
// against a plain make/unmake count of every counter, c with its leaf
// reports and sum identities, T with its indented dump, and the argument
// cases that must do nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "frontend/countcommands.h"
#include "frontend/engines.h"
#include "frontend/input.h"
#include "frontend/session.h"
#include "report/report.h"
#include "search/context.h"
#include "support/playtext.h"
#include "support/testpos.h"
#include "testsession.h"

#include "search/treecountref.h"

namespace {

using namespace treecountref;

// The counters of the session's context, which the commands reset and print;
// taken at first use, after the tests' position is bound (the scan's is per
// thread, so its binding runs at start-up, not before it).
TreeCounts &sessioncounts() { return testsession().engines.context.counts; }
Counters readcounters() { return treecountref::readcounters(sessioncounts()); }

// Runs a command on its argument text and returns what it printed.
Captured run(void (*command)(Session &, const char *), const char *arg) {
    return capture([&] { command(testsession(), arg); });
}

class TreeCountPerft : public testing::TestWithParam<PerftRow> {};

TEST_P(TreeCountPerft, EndNodesAndRestoredPosition) {
    const PerftRow &row = GetParam();
    setfen(row.fen);
    const PositionSnapshot before = snapshot();
    const Captured out = run(treecountcommand, std::to_string(row.ply).c_str());
    EXPECT_EQ(sessioncounts().enodes, row.enodes);
    // Every legal move made leads to one node; the start is the one more.
    EXPECT_EQ(sessioncounts().nnodes, sessioncounts().totmoves + 1);
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
    EXPECT_EQ(out.out.find("Hashing error"), std::string::npos);
}

// All nine counters against make/unmake at every ply, at depths where the
// traps (pins, en passant, castling, mates) occur on the last ply.
TEST_P(TreeCountPerft, AllCountersMatchMakeUnmake) {
    const PerftRow &row = GetParam();
    const int ply = row.ply > 4 ? 4 : row.ply - 1 > 2 ? row.ply - 1
                                                      : row.ply;
    setfen(row.fen);
    Counters expected{};
    referencecount(ply - 1, expected);
    run(treecountcommand, std::to_string(ply).c_str());
    EXPECT_EQ(readcounters(), expected) << "got " << describe(readcounters()) << "\nexpected "
                                        << describe(expected);
}

INSTANTIATE_TEST_SUITE_P(Public, TreeCountPerft, testing::ValuesIn(perftrows),
                         [](const testing::TestParamInfo<PerftRow> &info) { return std::string(info.param.name); });

TEST(TreeCount, StartPositionReport) {
    setfen(STARTFEN);
    const Captured out = run(treecountcommand, "3");
    EXPECT_EQ(readcounters(), (Counters{9323, 8902, 0, 0, 9322, 0, 0, 0, 0}));
    EXPECT_NE(out.out.find("\nnnodes = 9323, enodes = 8902, termnodes = 0,\nillnodes = 0, totmoves = 9322\n"
                           "White wins = 0, Black wins = 0, Stalemate = 0\n"
                           "Stale mates with white to move = 0, black to move = 0\n"),
              std::string::npos)
        << out.out;
    // The first mates lie on ply 4: found above the last ply only from e 5 on.
    // The end nodes of a leaf parent are added at once, yet the progress line
    // must show the count at the multiple of 4,194,304 it crossed.
    testsession().engines.context.clock = stoppedclock;
    const Captured e5 = run(treecountcommand, "5");
    testsession().engines.context.clock = wallclock;
    EXPECT_EQ(readcounters(), (Counters{5072213, 4865609, 8, 15375, 5072212, 0, 8, 0, 0}));
    EXPECT_EQ(e5.err, "4194304 nodes in 0.00\r5072213 nodes in 0.00\r");
}

struct TerminalRow {
    const char *name;
    const char *fen;
    Counters e1;  // after e 1
};

TEST(TreeCount, MatedAndStalemated) {
    const TerminalRow rows[] = {
        {"white mated", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", {1, 0, 1, 19, 0, 0, 1, 0, 0}},
        {"black mated", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", {1, 0, 1, 3, 0, 1, 0, 0, 0}},
        {"white stalemated", "8/8/8/8/8/6k1/5q2/7K w - - 0 1", {1, 0, 1, 3, 0, 0, 0, 1, 0}},
        {"black stalemated", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {1, 0, 1, 3, 0, 0, 0, 0, 1}},
    };
    for (const TerminalRow &row : rows) {
        SCOPED_TRACE(row.name);
        setfen(row.fen);
        run(treecountcommand, "1");
        EXPECT_EQ(readcounters(), row.e1) << describe(readcounters());
    }
    // A mate one ply down: Ra8# is found at the node after it.
    setfen("7k/8/6K1/8/8/8/8/R7 w - - 0 1");
    Counters expected{};
    referencecount(1, expected);
    run(treecountcommand, "2");
    EXPECT_EQ(readcounters(), expected);
    EXPECT_EQ(sessioncounts().whitewins, 1u);
}

// In double check taking one checker is no defence: only the king moves.
TEST(TreeCount, DoubleCheckLeavesOnlyKingMoves) {
    setfen("4r2k/8/8/8/1b6/8/8/1R2K3 w - - 0 1");
    run(treecountcommand, "1");
    EXPECT_EQ(sessioncounts().totmoves, 3u);  // Kd1, Kf1, Kf2; not Rxb4
    Counters expected{};
    referencecount(2, expected);
    run(treecountcommand, "3");
    EXPECT_EQ(readcounters(), expected) << describe(readcounters());
}

// c from the start with one argument: every leaf is one end node.
TEST(NodeCount, OneArgumentLeavesAreEndNodes) {
    setfen(STARTFEN);
    const Captured out = run(nodecountcommand, "3");
    EXPECT_EQ(out.out.rfind("Got initply=3, totply=1, startnum=1\nCalling countnodes( 2, -3, 1 )\n", 0), 0u)
        << out.out;
    EXPECT_EQ(sessioncounts().countsdone, 8902u);
    EXPECT_EQ(sessioncounts().enodes, 8902u);
    EXPECT_EQ(sessioncounts().nnodes, 9323u);
    // Every leaf line of a one-argument count reads the same.
    const std::string leaf =
        " -> nnodes: 1, enodes: 1, term: 0, ill: 0\n"
        "White wins = 0, Black wins = 0, Stalemates = 0\n"
        "Stale mates with white to move = 0, black to move = 0\n";
    size_t lines = 0, same = 0;
    for (size_t at = out.out.find(" -> nnodes: "); at != std::string::npos; at = out.out.find(" -> nnodes: ", at + 1)) {
        if (out.out.compare(at, leaf.size(), leaf) == 0) same++;
        lines++;
    }
    EXPECT_EQ(lines, 8902u);
    EXPECT_EQ(same, lines);
    // The leaves come last move first at every ply: after a4 a5 the a-pawn
    // is blocked, so White's last move is the b-pawn's double step.
    EXPECT_NE(out.out.find("Calling countnodes( 2, -3, 1 )\n  1:  a4 a5 b4 -> nnodes: 1,"), std::string::npos);
    EXPECT_NE(out.out.find("\n8902:  Nh3 Nh6 Rg1 -> nnodes: 1,"), std::string::npos);  // the rook, first in the list, has g1
}

struct SumRow {
    const char *name;
    const char *fen;
    const char *arg;
};

// With startnum 1 the split tree's own nodes (the losses) and the leaf sums
// together make the totals.
TEST(NodeCount, SumsAndLossesMakeTheTotals) {
    const SumRow rows[] = {
        {"start c 2 3", STARTFEN, "2 3"},
        {"kiwipete c 1 3", KIWIPETE, "1 3"},
        {"mate in the split tree", "7k/8/6K1/8/8/8/8/R7 w - - 0 1", "2 4"},
        {"mates below the split", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", "2 6"},
    };
    for (const SumRow &row : rows) {
        SCOPED_TRACE(row.name);
        setfen(row.fen);
        const PositionSnapshot before = snapshot();
        run(nodecountcommand, row.arg);
        const TreeCounts &t = sessioncounts();
        EXPECT_EQ(t.sumnnodes + t.Nodeloss, t.nnodes);
        EXPECT_EQ(t.sumenodes, t.enodes);
        EXPECT_EQ(t.sumtermnodes + t.Termloss, t.termnodes);
        EXPECT_EQ(t.sumillnodes + t.Illoss, t.illnodes);
        EXPECT_EQ(t.sumwwin + t.Whitewinloss, t.whitewins);
        EXPECT_EQ(t.sumbwin + t.Blackwinloss, t.blackwins);
        EXPECT_EQ(t.sumstalew + t.stalelossw, t.stalew);
        EXPECT_EQ(t.sumstaleb + t.stalelossb, t.staleb);
        EXPECT_EQ(comparesnapshots(before, snapshot()), "");
        // The same tree as e to totply.
        const Counters c = readcounters();
        const std::string totply = std::string(row.arg).substr(2);
        run(treecountcommand, totply.c_str());
        EXPECT_EQ(readcounters(), c) << describe(c);
    }
    setfen("7k/8/6K1/8/8/8/8/R7 w - - 0 1");
    run(nodecountcommand, "2 4");
    EXPECT_EQ(sessioncounts().Termloss, 1u);  // after Ra8#
    EXPECT_EQ(sessioncounts().Whitewinloss, 1u);
}

TEST(NodeCount, StartnumSkipsEarlierLeaves) {
    setfen(STARTFEN);
    const Captured out = run(nodecountcommand, "1 3 18");
    EXPECT_EQ(out.out.rfind("Got initply=1, totply=3, startnum=18\nCalling countnodes( 0, 1, 18 )\n"
                            "  1:  a4 -> SKIPPED !\n  2:  a3 -> SKIPPED !\n",
                            0),
              0u)
        << out.out;
    EXPECT_NE(out.out.find(" 17:  Na3 -> SKIPPED !\n 18:  Nc3 -> nnodes: 461, enodes: 440, term: 0, ill: 0\n"),
              std::string::npos);
    EXPECT_EQ(out.out.find(" 18:  Nc3 -> SKIPPED"), std::string::npos);
    EXPECT_NE(out.out.find(" 20:  Nh3 -> nnodes: 421, enodes: 400, term: 0, ill: 0\n"), std::string::npos);
    EXPECT_EQ(sessioncounts().countsdone, 20u);
    EXPECT_EQ(sessioncounts().sumnnodes, 461u + 461u + 421u);  // Nc3, Nf3 and Nh3 only
}

TEST(NodeCount, MissingOrBadNumbersDefaultToOne) {
    const struct {
        const char *arg;
        const char *head;
    } rows[] = {
        {"2", "Got initply=2, totply=1, startnum=1\nCalling countnodes( 1, -2, 1 )\n"},
        {"2 x", "Got initply=2, totply=1, startnum=1\nCalling countnodes( 1, -2, 1 )\n"},
        {"2 3x 5", "Got initply=2, totply=1, startnum=1\nCalling countnodes( 1, -2, 1 )\n"},
        {"1 3 7y", "Got initply=1, totply=3, startnum=1\nCalling countnodes( 0, 1, 1 )\n"},
        {"1 2 3", "Got initply=1, totply=2, startnum=3\nCalling countnodes( 0, 0, 3 )\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.arg);
        setfen(STARTFEN);
        EXPECT_EQ(run(nodecountcommand, row.arg).out.rfind(row.head, 0), 0u);
    }
}

TEST(DumpMoves, OneToThreeFromTheStart) {
    setfen(STARTFEN);
    const Captured out = run(dumpmovescommand, "1 3");
    // The subtree of each first move, in MoveList order, at indentation 0.
    EXPECT_EQ(out.out.rfind(" 0: Nh3 -> nnodes=421\n 1: Nf3 -> nnodes=461\n 2: Nc3 -> nnodes=461\n", 0), 0u)
        << out.out;
    EXPECT_NE(out.out.find("\n19: a4 -> nnodes=441\nTotal 9322 + 20 = 9342 nodes\nTotal 9342 nodes !\n"),
              std::string::npos)
        << out.out;
}

TEST(DumpMoves, TwoLevelsIndented) {
    setfen(STARTFEN);
    const Captured out = run(dumpmovescommand, "2 3");
    EXPECT_EQ(out.out.rfind(" 0: Nh3\n    0: Nh6 -> nnodes=21\n", 0), 0u) << out.out;
    EXPECT_NE(out.out.find("   19: a5 -> nnodes=21\n   Total 420 + 20 = 440 nodes\n 1: Nf3\n"), std::string::npos);
    EXPECT_NE(out.out.find("Total 9702 + 20 = 9722 nodes\nTotal 9722 nodes !\n"), std::string::npos);
}

// A number that cannot be read or is out of bounds: nothing at all happens.
TEST(TreeCountCommands, BadArgumentsDoNothing) {
    const struct {
        void (*command)(Session &, const char *);
        const char *arg;
    } rows[] = {
        {treecountcommand, ""},
        {treecountcommand, "0"},
        {treecountcommand, "x"},
        {treecountcommand, "-1"},
        {treecountcommand, "2x"},
        {treecountcommand, "4294967296"},
        {treecountcommand, "1025"},
        {nodecountcommand, "0"},
        {nodecountcommand, "0 3"},
        {nodecountcommand, ""},
        {nodecountcommand, "1025"},
        {nodecountcommand, "1 1025"},
        {dumpmovescommand, "2 2"},
        {dumpmovescommand, "3 2"},
        {dumpmovescommand, "1"},
        {dumpmovescommand, "0 3"},
        {dumpmovescommand, "1 x"},
        {dumpmovescommand, "1  3"},
        {dumpmovescommand, "1 1025"},
    };
    setfen(STARTFEN);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.arg);
        sessioncounts().nnodes = 77;
        const Captured out = run(row.command, row.arg);
        EXPECT_EQ(out.out, "");
        EXPECT_EQ(out.err, "");
        EXPECT_EQ(sessioncounts().nnodes, 77u);
    }
}

// A count may go as deep as the history has room: with 1020 moves played,
// four plies fit and five do not.
TEST(TreeCountCommands, HistoryBoundsTheDepth) {
    setfen(STARTFEN);
    for (int k = 0; k < 255; k++) ASSERT_EQ(playline("Nf3 Nf6 Ng1 Ng8"), 0);
    ASSERT_EQ(position.omoves, 1020u);
    EXPECT_EQ(run(treecountcommand, "5").out, "");
    EXPECT_EQ(run(nodecountcommand, "5").out, "");
    EXPECT_EQ(run(nodecountcommand, "1 5").out, "");
    EXPECT_EQ(run(dumpmovescommand, "1 5").out, "");
    run(treecountcommand, "4");
    EXPECT_EQ(sessioncounts().enodes, 197281u);
    EXPECT_NE(run(nodecountcommand, "2 4").out.find("Counts done = 400\n"), std::string::npos);
    EXPECT_EQ(position.omoves, 1020u);
}

}  // namespace
