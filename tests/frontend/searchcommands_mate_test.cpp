// The commands m and M: the root lines the session's printer writes, the
// search report and the outcome texts. Each test starts on a cleared table
// of the session.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>

#include "frontend/engines.h"
#include "frontend/hasheditor.h"
#include "frontend/searchcommands.h"
#include "moves/moves.h"
#include "search/context.h"
#include "search/materuns.h"
#include "search/matesearch.h"
#include "search/transtable.h"
#include "support/testpos.h"
#include "testsession.h"

namespace {

using namespace materuns;

// Sets up positions on the global board, runs the mate and avoid-mate searches on the shared
// session's engines and compares the captured text with what is expected. Some tests call the
// command functions and see only their output; others go through runavoid, which calls avoidmate
// directly and so also gets the result, move and count as numbers. The position must be set before
// a search, and rootline reads the entry that the search left in the table, so it has to follow
// the search with no clearing between them.
struct CommandRun {
    // A move of -1 is also the search's answer when nothing avoids the mate, so only result and
    // count show that the search has filled the struct.
    int result = -1;
    int move = -1;
    int count = -1;
    std::string out;
};

// The session's engines, their table cleared.
class MateCommandTest : public testing::Test {
protected:
    EngineSession &e = testsession().engines;
    void SetUp() override {
        e.table.clear();
        e.context.counts = TreeCounts{};
    }
    // The session is static and outlives the test, so entries left here would still be in its
    // table for whatever test runs next.
    void TearDown() override { e.table.clear(); }
    // The avoid-mate search on the session's context: its root lines as printed.
    CommandRun runavoid(uint32_t n) {
        CommandRun r;
        e.context.counts.nnodes = e.context.counts.enodes = 0;
        // The lambda fills the other fields of r by reference; out is assigned once the search has
        // returned and its whole text is collected.
        r.out = capturestdout([&] {
            const MateResult m = avoidmate(e.context, position, n);
            r.result = m.result;
            r.move = m.move;
            r.count = m.count;
        });
        return r;
    }
    // The root's own table entry as i shows it.
    std::string rootline() {
        const std::string out = capturestdout([&] { hashinfo(position, e.table); });
        const size_t at = out.find(" * ");
        // Takes the text from two past the first colon after the mark up to the line's end. With
        // the colon at 10 and the newline at 40 it starts at 12 and takes 40 - 10 - 2 = 28
        // characters. Without a mark the result is empty, so the comparison fails instead of
        // substr throwing.
        return at == std::string::npos ? ""
                                       : out.substr(out.find(':', at) + 2, out.find('\n', at) - out.find(':', at) - 2);
    }
};

TEST_F(MateCommandTest, MateCommandCountsSeveralMatingMoves) {
    setfen("6rk/6pp/8/6N1/8/8/8/1Q4K1 w - - 0 1");  // Qxh7# and Nf7#
    const Captured c = capture([] { matecommand(testsession(), "1"); });
    EXPECT_NE(c.out.find("Qxh7# -> MATE !\n"), std::string::npos);
    EXPECT_NE(c.out.find("Nf7# -> MATE !\n"), std::string::npos);
    EXPECT_NE(c.out.find("\nMate in 1 moves from 2 moves !\nres = 1, nnodes="), std::string::npos) << c.out;
    // The timing goes to the error stream, which keeps the varying figures out of the report.
    EXPECT_NE(c.err.find(" nodes in "), std::string::npos);
}

TEST_F(MateCommandTest, MateCommandNamesTheOneMateOrNone) {
    setfen(SCHOLAR);
    std::string out = capturestdout([] { matecommand(testsession(), "1"); });
    // The number in brackets is the move's index in the generated list, so a change in generation
    // order changes this text.
    EXPECT_NE(out.find("\nMate in 1 moves from (4): Qxf7# !\nres = 1, nnodes="), std::string::npos) << out;
    // Ra6 mates only a move later (bxa6 b7#, or a bishop move and Rxa7#), so a search of one move
    // must find nothing.
    setfen("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1");
    out = capturestdout([] { matecommand(testsession(), "1"); });
    EXPECT_NE(out.find("\nNo mate in 1 moves found !\nres = 0, nnodes="), std::string::npos) << out;
}

TEST_F(MateCommandTest, AvoidMateInOneAfterQh5) {
    setfen(BEFORENF6);
    const PositionSnapshot before = snapshot();
    const CommandRun r = runavoid(1);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.count, 8);  // Ke7 Qe7 Qf6 Qg5 Qh4 Nh6 g6 d5
    EXPECT_NE(r.out.find("Nf6 -> Mated\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("g6 -> MATE avoided !\n"), std::string::npos);
    EXPECT_NE(r.out.find("Qe7 -> MATE avoided !\n"), std::string::npos);
    EXPECT_EQ(r.move, indexof("d5"));
    // The search plays its moves on the shared position itself and must take every one back.
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
    EXPECT_EQ(rootline(), "Res=0, Fixed=0, Ply=1, Age=0");

    const std::string out = capturestdout([] { avoidmatecommand(testsession(), "1"); });
    EXPECT_NE(out.find("\nAvoiding mate in 1 moves by 8 moves !\nres = 0, nnodes="), std::string::npos) << out;
    EXPECT_EQ(numbersafter(out, "FPly statistics:"), 2);
    EXPECT_EQ(numbersafter(out, "EPly statistics:"), 2);
}

TEST_F(MateCommandTest, MateThatCannotBeAvoided) {
    setfen(AFTERRA6);
    const CommandRun r = runavoid(1);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.move, -1);
    EXPECT_EQ(occurrences(r.out, " -> Mated\n"), 7);  // six bishop moves and bxa6
    // The table's Res is not the returned result: an unavoidable mate returns 1 but is stored as
    // 2, while an avoided one is 0 in both.
    EXPECT_EQ(rootline(), "Res=2, Fixed=0, Ply=1, Age=0");
    const std::string out = capturestdout([] { avoidmatecommand(testsession(), "1"); });
    EXPECT_NE(out.find("\nMate in 1 moves couldn't be avoided !\nres = 1, nnodes="), std::string::npos) << out;
}

TEST_F(MateCommandTest, AvoidCommandNamesTheOneEscape) {
    setfen("7k/8/8/8/8/8/8/K5R1 b - - 0 1");  // the rook leaves only Kh7
    const int kh7 = indexof("Kh7");
    const std::string out = capturestdout([] { avoidmatecommand(testsession(), "0"); });
    // The index is looked up rather than written out, so this line holds whatever the order of
    // generation.
    const std::string line = "\nAvoiding mate in 0 moves by move (" + std::to_string(kh7) + "): Kh7 !\n";
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_NE(out.find("res = 0, nnodes=2, enodes = 1\n"), std::string::npos) << out;
}

// Roots without a legal move: m tests nothing; M names the root itself
// before the report.
TEST_F(MateCommandTest, RootWithoutLegalMovesIsNamedBeforeTheReport) {
    const struct {
        const char *fen;
        void (*command)(Session &, const char *);
        const char *arg;
        const char *head;
    } cases[] = {
        {FOOLSMATE, matecommand, "1", "nhcheck = "},
        {FOOLSMATE, avoidmatecommand, "0", "Mated\nnhcheck = "},
        {STALEMATED, avoidmatecommand, "1", "Stalemate !\nnhcheck = "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.arg);
        setfen(c.fen);
        const std::string out = capturestdout([&] { c.command(testsession(), c.arg); });
        // Searching backwards from position 0 can match only at the very start, so any text
        // printed before the head fails the test.
        EXPECT_EQ(out.rfind(c.head, 0), 0u) << out;
    }
}

TEST_F(MateCommandTest, CommandsRefuseNumbersOutOfBounds) {
    setfen(SCHOLAR);
    const PositionSnapshot before = snapshot();
    // 4294967296 is 2^32, which would become 0 if cut to 32 bits; "1x" starts with a valid number
    // but must be refused whole.
    const char *mate[] = {"0", "65", "x", "", "1x", "4294967296"};
    for (const char *arg : mate) {
        SCOPED_TRACE(std::string("m ") + arg);
        const Captured c = capture([&] { matecommand(testsession(), arg); });
        EXPECT_EQ(c.out, "");
        EXPECT_EQ(c.err, "");
    }
    // 0 is missing here because M accepts it, unlike m.
    const char *avoid[] = {"64", "x", "", "-1"};
    for (const char *arg : avoid) {
        SCOPED_TRACE(std::string("M ") + arg);
        const Captured c = capture([&] { avoidmatecommand(testsession(), arg); });
        EXPECT_EQ(c.out, "");
        EXPECT_EQ(c.err, "");
    }

    // A search whose moves would not fit the history is refused as well.
    position.omoves = MAXHISTORY - 1;
    // One free history entry is too few even for the smallest number each command takes.
    EXPECT_EQ(capture([] { matecommand(testsession(), "1"); }).out, "");
    EXPECT_EQ(capture([] { avoidmatecommand(testsession(), "0"); }).out, "");
    position.omoves = MAXHISTORY - 2;
    // With two entries free, m 1 just fits and prints again, which pins the limit from both sides.
    EXPECT_NE(capture([] { matecommand(testsession(), "1"); }).out, "");
    // The count was changed by hand, so it is put back by hand before the comparison and for later
    // users of the global position.
    position.omoves = 0;
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
}

}  // namespace
