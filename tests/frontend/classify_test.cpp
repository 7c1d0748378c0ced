// The rules that decide what a command line is, tried in their order: digits
// first (unless the line is a castling), then one-letter commands, then commands with an argument of the
// right form, and everything else of two or more characters as a move.
#include <climits>
#include <cstring>

#include <gtest/gtest.h>

#include "frontend/commandloop.h"
#include "frontend/countcommands.h"
#include "frontend/filecommands.h"
#include "frontend/hasheditor.h"
#include "frontend/searchcommands.h"

namespace {

struct LineCase {
    const char *line;
    LineKind kind;
    char letter;  // for COMMAND
};

class ClassifyLine : public testing::TestWithParam<LineCase> {};

TEST_P(ClassifyLine, FollowsTheRulesInOrder) {
    const LineCase &c = GetParam();
    LineClass got = classifyline(c.line, int(strlen(c.line)));
    EXPECT_EQ(int(got.kind), int(c.kind)) << "line <" << c.line << ">";
    if (c.kind == LineKind::COMMAND) {
        ASSERT_NE(got.command, nullptr);
        EXPECT_EQ(got.command->letter, c.letter) << "line <" << c.line << ">";
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ClassifyLine, testing::Values(LineCase{"", LineKind::EMPTY, 0}, LineCase{"7", LineKind::NUMBER, 0}, LineCase{"12abc", LineKind::NUMBER, 0}, LineCase{"1 e 4", LineKind::NUMBER, 0},
                                                              // Castling written with zeros is a move, legal or not.
                                                              LineCase{"0-0", LineKind::MOVE, 0}, LineCase{"0-0-0", LineKind::MOVE, 0}, LineCase{"O-0", LineKind::MOVE, 0}, LineCase{"0-0+", LineKind::MOVE, 0}, LineCase{"0-", LineKind::NUMBER, 0}, LineCase{"0-0-", LineKind::NUMBER, 0},
                                                              // Every one-letter command, and letters that only take an argument.
                                                              LineCase{"b", LineKind::COMMAND, 'b'}, LineCase{"d", LineKind::COMMAND, 'd'}, LineCase{"f", LineKind::COMMAND, 'f'}, LineCase{"h", LineKind::COMMAND, 'h'}, LineCase{"H", LineKind::COMMAND, 'H'}, LineCase{"?", LineKind::COMMAND, '?'}, LineCase{"i", LineKind::COMMAND, 'i'}, LineCase{"I", LineKind::COMMAND, 'I'}, LineCase{"p", LineKind::COMMAND, 'p'}, LineCase{"q", LineKind::COMMAND, 'q'}, LineCase{"t", LineKind::COMMAND, 't'}, LineCase{"C", LineKind::COMMAND, 'C'}, LineCase{"D", LineKind::COMMAND, 'D'}, LineCase{"e", LineKind::BADCOMMAND, 0}, LineCase{"w", LineKind::BADCOMMAND, 0}, LineCase{"x", LineKind::BADCOMMAND, 0}, LineCase{"-", LineKind::BADCOMMAND, 0},
                                                              // File commands take any text; counting commands need a digit.
                                                              LineCase{"R d1", LineKind::COMMAND, 'R'}, LineCase{"r x.fen", LineKind::COMMAND, 'r'}, LineCase{"w a", LineKind::COMMAND, 'w'}, LineCase{"e 4", LineKind::COMMAND, 'e'}, LineCase{"c 3 2", LineKind::COMMAND, 'c'}, LineCase{"m 2", LineKind::COMMAND, 'm'}, LineCase{"M 1", LineKind::COMMAND, 'M'}, LineCase{"g 3", LineKind::COMMAND, 'g'}, LineCase{"T 1 3", LineKind::COMMAND, 'T'}, LineCase{"e x", LineKind::MOVE, 0}, LineCase{"m x", LineKind::MOVE, 0}, LineCase{"T 1", LineKind::MOVE, 0}, LineCase{"T x 3", LineKind::MOVE, 0},
                                                              // Moves share the letters of commands.
                                                              LineCase{"e4", LineKind::MOVE, 0}, LineCase{"exd5", LineKind::MOVE, 0}, LineCase{"Rd1", LineKind::MOVE, 0}, LineCase{"b4", LineKind::MOVE, 0}, LineCase{"quit", LineKind::MOVE, 0}, LineCase{"d 3", LineKind::MOVE, 0}, LineCase{"qq", LineKind::MOVE, 0}));

TEST(ClassifyLine, MoveNumberStopsAtFirstNonDigitAndNeverWraps) {
    EXPECT_EQ(classifyline("12abc", 5).number, 12u);
    EXPECT_EQ(classifyline("007", 3).number, 7u);
    EXPECT_EQ(classifyline("4294967295", 10).number, 4294967295u);
    // Wrapping would turn 4294967296 into move 0, which exists.
    EXPECT_EQ(classifyline("4294967296", 10).number, UINT_MAX);
    EXPECT_EQ(classifyline("99999999999999999999", 20).number, UINT_MAX);
}

TEST(ClassifyLine, TooLongLineDoesNothing) {
    // The reader reports a line it had to drop with a negative length.
    EXPECT_EQ(int(classifyline("", -1).kind), int(LineKind::EMPTY));
}

}  // namespace
