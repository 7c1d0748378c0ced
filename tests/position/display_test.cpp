// The board picture and the raw dump, compared as exact text.
#include <gtest/gtest.h>

#include <string>

#include "support/testpos.h"

namespace {

// Checks the two text views of a position, the picture from showboard and the raw listing from
// dumpposition, by capturing stdout and comparing it with literals. Output for the start position
// is matched whole, so a single changed blank fails; set-up positions are matched by fragments.
// The tests share one position, which startposition or setfen refills before anything is printed.
// The key in this picture, E87663C2 99934877, depends on the Zobrist tables drawn from the test
// seed, so another seed or drawing order changes this text as well.
const char *const STARTBOARD =
    "      A   B   C   D   E   F   G   H\n"
    "    +---+---+---+---+---+---+---+---+\n"
    " 8  | *r| *n| *b| *q| *k| *b| *n| *r|  8\n"
    "    +---+---+---+---+---+---+---+---+\n"
    " 7  | *p| *p| *p| *p| *p| *p| *p| *p|  7\n"
    "    +---+---+---+---+---+---+---+---+\n"
    " 6  |   |   |   |   |   |   |   |   |  6\n"
    "    +---+---+---+---+---+---+---+---+\n"
    " 5  |   |   |   |   |   |   |   |   |  5\n"
    "    +---+---+---+---+---+---+---+---+\n"
    " 4  |   |   |   |   |   |   |   |   |  4\n"
    "    +---+---+---+---+---+---+---+---+\n"
    " 3  |   |   |   |   |   |   |   |   |  3\n"
    "    +---+---+---+---+---+---+---+---+\n"
    " 2  | P | P | P | P | P | P | P | P |  2\n"
    "    +---+---+---+---+---+---+---+---+\n"
    " 1  | R | N | B | Q | K | B | N | R |  1\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "      A   B   C   D   E   F   G   H\n"
    "Castling: KQkq, No en passant, Hmove: 0, White move (E87663C2 99934877)\n";

TEST(Display, StartBoard) {
    ASSERT_EQ(startposition(position), 0);
    // Both streams are captured, so the empty err below shows that the picture goes to stdout
    // alone.
    const Captured c = capture([] { showboard(position); });
    EXPECT_EQ(c.out, STARTBOARD);
    EXPECT_EQ(c.err, "");
}

TEST(Display, StatusLineAndImpossibleCells) {
    // d6 lies behind the black pawn on d5, where the white pawn on e5 can take en passant; the
    // status line prints it in upper case.
    setfen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    position.Hmove = 12;
    // A cell keeps the type in bits 0 to 2, the black flag in bit 3 and the piece number above.
    // Real types run from 1 to 6, so white 7, black 0 and black 7 have no letter and print as @@@.
    // Writing to a1, b1 and c1 directly bypasses the piece records.
    position.board[0x00] = 0x07;  // kinds 7, 8 and 15 cannot occur
    position.board[0x10] = 0x08;
    position.board[0x20] = 0x0F;
    const std::string board = capturestdout([] { showboard(position); });
    EXPECT_NE(board.find(" 1  |@@@|@@@|@@@|   | K |   |   |   |  1\n"), std::string::npos) << board;
    EXPECT_NE(board.find(" 5  |   |   |   | *p| P |   |   |   |  5\n"), std::string::npos) << board;
    char status[128];
    // The key is read from the position, so this check holds for any seed: hi first, then lo, each
    // padded to eight hex digits.
    std::snprintf(status, sizeof status, "Castling: -, En passant pos: D6, Hmove: 12, White move (%08lX %08lX)\n",
                  (unsigned long)position.hash.hi, (unsigned long)position.hash.lo);
    EXPECT_NE(board.find(status), std::string::npos) << board;
    setfen("4k2r/8/8/8/8/8/8/R3K3 b Qk - 0 1");
    char black[128];
    std::snprintf(black, sizeof black, "Castling: Qk, No en passant, Hmove: 0, Black move (%08lX %08lX)\n",
                  (unsigned long)position.hash.hi, (unsigned long)position.hash.lo);
    EXPECT_NE(capturestdout([] { showboard(position); }).find(black), std::string::npos);
}

// Squares are two hex digits, file then rank, both from 0: pos=70 is h1. Cells read number,
// colour, type: 2B on a8 is number 2, black (8) plus rook (3). The arrays run by number, the lists
// by type and then from the highest square down, which is why h1 (70, number 3) precedes a1 (00,
// number 2) there.
const char *const STARTDUMP =
    "\n"
    "Dumping all data:\n"
    "Board:\n"
    "8: 2B 6D 4C 1A 09 5C 7D 3B\n"
    "7: 8E 9E AE BE CE DE EE FE\n"
    "6: 00 00 00 00 00 00 00 00\n"
    "5: 00 00 00 00 00 00 00 00\n"
    "4: 00 00 00 00 00 00 00 00\n"
    "3: 00 00 00 00 00 00 00 00\n"
    "2: 86 96 A6 B6 C6 D6 E6 F6\n"
    "1: 23 65 44 12 01 54 75 33\n"
    "   A  B  C  D  E  F  G  H\n"
    "White piece array:\n"
    "0: pos=40, type=1, num=0\n"
    "1: pos=30, type=2, num=1\n"
    "2: pos=00, type=3, num=2\n"
    "3: pos=70, type=3, num=3\n"
    "4: pos=20, type=4, num=4\n"
    "5: pos=50, type=4, num=5\n"
    "6: pos=10, type=5, num=6\n"
    "7: pos=60, type=5, num=7\n"
    "8: pos=01, type=6, num=8\n"
    "9: pos=11, type=6, num=9\n"
    "10: pos=21, type=6, num=10\n"
    "11: pos=31, type=6, num=11\n"
    "12: pos=41, type=6, num=12\n"
    "13: pos=51, type=6, num=13\n"
    "14: pos=61, type=6, num=14\n"
    "15: pos=71, type=6, num=15\n"
    "Black piece array:\n"
    "0: pos=47, type=1, num=0\n"
    "1: pos=37, type=2, num=1\n"
    "2: pos=07, type=3, num=2\n"
    "3: pos=77, type=3, num=3\n"
    "4: pos=27, type=4, num=4\n"
    "5: pos=57, type=4, num=5\n"
    "6: pos=17, type=5, num=6\n"
    "7: pos=67, type=5, num=7\n"
    "8: pos=06, type=6, num=8\n"
    "9: pos=16, type=6, num=9\n"
    "10: pos=26, type=6, num=10\n"
    "11: pos=36, type=6, num=11\n"
    "12: pos=46, type=6, num=12\n"
    "13: pos=56, type=6, num=13\n"
    "14: pos=66, type=6, num=14\n"
    "15: pos=76, type=6, num=15\n"
    "White piece list:\n"
    "pos=40, type=1, num=0\n"
    "pos=30, type=2, num=1\n"
    "pos=70, type=3, num=3\n"
    "pos=00, type=3, num=2\n"
    "pos=50, type=4, num=5\n"
    "pos=20, type=4, num=4\n"
    "pos=60, type=5, num=7\n"
    "pos=10, type=5, num=6\n"
    "pos=71, type=6, num=15\n"
    "pos=61, type=6, num=14\n"
    "pos=51, type=6, num=13\n"
    "pos=41, type=6, num=12\n"
    "pos=31, type=6, num=11\n"
    "pos=21, type=6, num=10\n"
    "pos=11, type=6, num=9\n"
    "pos=01, type=6, num=8\n"
    "Black piece list:\n"
    "pos=47, type=1, num=0\n"
    "pos=37, type=2, num=1\n"
    "pos=77, type=3, num=3\n"
    "pos=07, type=3, num=2\n"
    "pos=57, type=4, num=5\n"
    "pos=27, type=4, num=4\n"
    "pos=67, type=5, num=7\n"
    "pos=17, type=5, num=6\n"
    "pos=76, type=6, num=15\n"
    "pos=66, type=6, num=14\n"
    "pos=56, type=6, num=13\n"
    "pos=46, type=6, num=12\n"
    "pos=36, type=6, num=11\n"
    "pos=26, type=6, num=10\n"
    "pos=16, type=6, num=9\n"
    "pos=06, type=6, num=8\n"
    "blackmove=0, wshort=1, wlong=1, bshort=1, blong=1\n"
    "enpassant=00, moves=20, omoves=0, unmade=0, movenum=1\n";

TEST(Display, StartDump) {
    ASSERT_EQ(startposition(position), 0);
    EXPECT_EQ(capturestdout([] { dumpposition(position, movesof().moves, 0); }), STARTDUMP);
}

// A capture unlinks the victim from its list but leaves its record in the array with square, type
// and number intact, so only the list tells which pieces are still on the board.
TEST(Display, DumpKeepsCapturedRecordOutOfTheList) {
    setfen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
    // Black: king e8 (0), pawn d5 (1); White: pawn e4 (0), king e1 (1).
    ASSERT_EQ(makemove(position, makemoveword(0, 0x34, CAPTURE)), 0);
    const std::string dump = capturestdout([] { dumpposition(position, movesof().moves, 0); });
    EXPECT_NE(dump.find("Black piece array:\n0: pos=47, type=1, num=0\n1: pos=34, type=6, num=1\n"), std::string::npos)
        << dump;
    // The blackmove line directly after the king proves that the list has no second entry.
    EXPECT_NE(dump.find("Black piece list:\npos=47, type=1, num=0\nblackmove=1"), std::string::npos) << dump;
    // Numbers follow the FEN from rank 8 down, so the e4 pawn got 0 and the king 1; the list still
    // puts the king first.
    EXPECT_NE(dump.find("White piece list:\npos=40, type=1, num=1\npos=34, type=6, num=0\n"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find(", omoves=1, unmade=0, movenum=1\n"), std::string::npos) << dump;
}

}  // namespace
