// The commands m and M.
// The mate search and the avoid-mate search on set-up positions: root lines,
// results, counts, table use across commands, the search report, and the
// command texts. Each test starts on a cleared table.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>

#include "frontend/countcommands.h"
#include "frontend/filecommands.h"
#include "frontend/hasheditor.h"
#include "frontend/searchcommands.h"
#include "moves/moves.h"
#include "search/bestmove.h"
#include "search/counters.h"
#include "search/materuns.h"
#include "search/matesearch.h"
#include "search/transtable.h"
#include "search/treecount.h"
#include "support/testpos.h"

namespace {

using namespace materuns;

TEST_F(MateSearchTest, MateCommandCountsSeveralMatingMoves) {
    setfen("6rk/6pp/8/6N1/8/8/8/1Q4K1 w - - 0 1");  // Qxh7# and Nf7#
    const Captured c = capture([] { matecommand("1"); });
    EXPECT_NE(c.out.find("Qxh7# -> MATE !\n"), std::string::npos);
    EXPECT_NE(c.out.find("Nf7# -> MATE !\n"), std::string::npos);
    EXPECT_NE(c.out.find("\nMate in 1 moves from 2 moves !\nres = 1, nnodes="), std::string::npos) << c.out;
    EXPECT_NE(c.err.find(" nodes in "), std::string::npos);
}

TEST_F(MateSearchTest, MateCommandNamesTheOneMateOrNone) {
    setfen(SCHOLAR);
    std::string out = capturestdout([] { matecommand("1"); });
    EXPECT_NE(out.find("\nMate in 1 moves from (4): Qxf7# !\nres = 1, nnodes="), std::string::npos) << out;
    setfen("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1");
    out = capturestdout([] { matecommand("1"); });
    EXPECT_NE(out.find("\nNo mate in 1 moves found !\nres = 0, nnodes="), std::string::npos) << out;
}

TEST_F(MateSearchTest, AvoidMateInOneAfterQh5) {
    setfen(BEFORENF6);
    const PositionSnapshot before = snapshot();
    const SearchRun r = runavoid(1);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.count, 8);  // Ke7 Qe7 Qf6 Qg5 Qh4 Nh6 g6 d5
    EXPECT_NE(r.out.find("Nf6 -> Mated\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("g6 -> MATE avoided !\n"), std::string::npos);
    EXPECT_NE(r.out.find("Qe7 -> MATE avoided !\n"), std::string::npos);
    EXPECT_EQ(r.move, indexof("d5"));
    EXPECT_EQ(numbersafter(r.out, "FPly statistics:"), 2);
    EXPECT_EQ(numbersafter(r.out, "EPly statistics:"), 2);
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
    EXPECT_EQ(rootline(), "Res=0, Fixed=0, Ply=1, Age=0");

    const std::string out = capturestdout([] { avoidmatecommand("1"); });
    EXPECT_NE(out.find("\nAvoiding mate in 1 moves by 8 moves !\nres = 0, nnodes="), std::string::npos) << out;
}

TEST_F(MateSearchTest, MateThatCannotBeAvoided) {
    setfen(AFTERRA6);
    const SearchRun r = runavoid(1);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.move, -1);
    EXPECT_EQ(occurrences(r.out, " -> Mated\n"), 7);  // six bishop moves and bxa6
    EXPECT_EQ(rootline(), "Res=2, Fixed=0, Ply=1, Age=0");
    const std::string out = capturestdout([] { avoidmatecommand("1"); });
    EXPECT_NE(out.find("\nMate in 1 moves couldn't be avoided !\nres = 1, nnodes="), std::string::npos) << out;
}

TEST_F(MateSearchTest, AvoidCommandNamesTheOneEscape) {
    setfen("7k/8/8/8/8/8/8/K5R1 b - - 0 1");  // the rook leaves only Kh7
    const int kh7 = indexof("Kh7");
    const std::string out = capturestdout([] { avoidmatecommand("0"); });
    const std::string line = "\nAvoiding mate in 0 moves by move (" + std::to_string(kh7) + "): Kh7 !\n";
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_NE(out.find("res = 0, nnodes=2, enodes = 1\n"), std::string::npos) << out;
}

TEST_F(MateSearchTest, CommandsRefuseNumbersOutOfBounds) {
    setfen(SCHOLAR);
    const PositionSnapshot before = snapshot();
    const char *mate[] = {"0", "65", "x", "", "1x", "4294967296"};
    for (const char *arg : mate) {
        SCOPED_TRACE(std::string("m ") + arg);
        const Captured c = capture([&] { matecommand(arg); });
        EXPECT_EQ(c.out, "");
        EXPECT_EQ(c.err, "");
    }
    const char *avoid[] = {"64", "x", "", "-1"};
    for (const char *arg : avoid) {
        SCOPED_TRACE(std::string("M ") + arg);
        const Captured c = capture([&] { avoidmatecommand(arg); });
        EXPECT_EQ(c.out, "");
        EXPECT_EQ(c.err, "");
    }

    // A search whose moves would not fit the history is refused as well.
    position.omoves = MAXHISTORY - 1;
    EXPECT_EQ(capture([] { matecommand("1"); }).out, "");
    EXPECT_EQ(capture([] { avoidmatecommand("0"); }).out, "");
    position.omoves = MAXHISTORY - 2;
    EXPECT_NE(capture([] { matecommand("1"); }).out, "");
    position.omoves = 0;
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
}

}  // namespace
