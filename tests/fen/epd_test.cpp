// The fields behind the placement: side, castling, en passant, the counters
// and the EPD operations with their echo lines.
#include <gtest/gtest.h>

#include <string>

#include "fen/fen.h"
#include "report/report.h"
#include "support/testpos.h"

namespace {

// Defined ahead of TAILERRORS on purpose: objects in one file are initialized in order of
// definition, and that table's rows copy this string while they are built.
const std::string LONG(1100, 'x');  // longer than any word the scanners take

// Hands fentail the length explicitly and leaves its chess960 argument at the default. The fields
// land in the shared position and stay there after the call, which the tests below read back. With
// report 0 the messages on standard error are dropped, but not the echo on standard output.
int tail(const std::string &text, int report = 1) { return fentail(testsink(), position, text.data(), int(text.size()), report); }

TEST(Fentail, FenRecordFields) {
    const struct {
        const char *text;
        // Side to move first, then the castling rights in the order the checks below index them:
        // "b Kq" gives 1, then 1 0 for White and 0 1 for Black.
        int blackmove, wshort, wlong, bshort, blong;
        // File in the high four bits and rank in the low four, both counted from 0: e3 is 0x42, f6
        // is 0x55, a3 is 0x02. A "-" gives 0.
        Square enpassant;
        uint32_t hmove, movenum;
    } cases[] = {
        {"b KQkq e3 0 1", 1, 1, 1, 1, 1, 0x42, 0, 1},
        {"w - -", 0, 0, 0, 0, 0, 0, 0, 1},  // four fields take the default counters
        {"b Kq - 37 52", 1, 1, 0, 0, 1, 0, 37, 52},
        {"w qkQK f6 3 9", 0, 1, 1, 1, 1, 0x55, 3, 9},
        {"b - a3 0 1", 1, 0, 0, 0, 0, 0x02, 0, 1},
        // Counter limits: a clock of 10000 is 0, a move number of 0 or 10000 is 1.
        {"w - - 10000 5", 0, 0, 0, 0, 0, 0, 0, 5},
        {"w - - 9999 9999", 0, 0, 0, 0, 0, 0, 9999, 9999},
        {"w - - 0 0", 0, 0, 0, 0, 0, 0, 0, 1},
        {"w - - 007 10000", 0, 0, 0, 0, 0, 0, 7, 1},
        // Whatever follows the move number is not read.
        {"w - - 1 2 junk ;;", 0, 0, 0, 0, 0, 0, 1, 2},
    };
    for (const auto &c : cases) {
        // A value no row expects, so a counter that fentail failed to write would show. The
        // four-field row depends on this: it must come back as 0 and 1, not 77.
        position.Hmove = 77;
        position.movenum = 77;
        Captured out = capture([&] { EXPECT_EQ(tail(c.text), 0) << c.text; });
        // Joining both streams checks with one comparison that a plain FEN record prints nothing
        // at all.
        EXPECT_EQ(out.out + out.err, "") << c.text;
        EXPECT_EQ(position.blackmove, c.blackmove) << c.text;
        EXPECT_EQ(position.castle[WHITE][SHORTSIDE], c.wshort) << c.text;
        EXPECT_EQ(position.castle[WHITE][LONGSIDE], c.wlong) << c.text;
        EXPECT_EQ(position.castle[BLACK][SHORTSIDE], c.bshort) << c.text;
        EXPECT_EQ(position.castle[BLACK][LONGSIDE], c.blong) << c.text;
        EXPECT_EQ(position.enpassant, c.enpassant) << c.text;
        EXPECT_EQ(position.Hmove, c.hmove) << c.text;
        EXPECT_EQ(position.movenum, c.movenum) << c.text;
    }
}

TEST(Fentail, EpdEchoLines) {
    Captured c;
    c = capture([] {
        // The ";" inside the quotes belongs to the id text and does not end the operation. The bm
        // moves are joined with commas, while the words of c0, an operation with no special
        // meaning here, are echoed with spaces.
        EXPECT_EQ(tail("w - - bm Nf3 Ng5; id \"test 1; two\"; c0 \"a b\" x; hmvc 12; fmvn 40;"), 0);
    });
    EXPECT_EQ(c.out,
              "Got EPD operand bm best move = Nf3,Ng5\n"
              "Got EPD operand id id = \"test 1; two\"\n"
              "Got EPD operand c0 \"a b\" x\n"
              "Got EPD operand hmvc halfmove clock = 12\n"
              "Got EPD operand fmvn move number = 40\n");
    EXPECT_EQ(c.err, "");
    // The echo alone would not prove that the values were stored; hmvc and fmvn must also replace
    // the counters in the position.
    EXPECT_EQ(position.Hmove, 12u);
    EXPECT_EQ(position.movenum, 40u);
}

TEST(Fentail, EpdCountersOutOfRange) {
    const struct {
        const char *text;
        const char *out;
        uint32_t hmove, movenum;
    } cases[] = {
        // An hmvc that is too big or no number gives 1, not 0.
        {"w - - hmvc 10000;", "Got EPD operand hmvc halfmove clock = 1\n", 1, 1},
        {"w - - hmvc x;", "Got EPD operand hmvc halfmove clock = 1\n", 1, 1},
        {"w - - hmvc 0;", "Got EPD operand hmvc halfmove clock = 0\n", 0, 1},
        {"w - - fmvn x;", "Got EPD operand fmvn move number = 1\n", 0, 1},
        {"w - - fmvn 0;", "Got EPD operand fmvn move number = 1\n", 0, 1},
        {"w - - fmvn 9999 extra;", "Got EPD operand fmvn move number = 9999 extra\n", 0, 9999},
        // A code ";" ends its own operation at once.
        {"w - - ;", "Got EPD operand ;\n", 0, 1},
    };
    // The position is not reset between rows. The last row runs after one that left movenum at
    // 9999 and still expects 1, so each call has to write the default counters itself.
    for (const auto &c : cases) {
        Captured out = capture([&] { EXPECT_EQ(tail(c.text), 0) << c.text; });
        EXPECT_EQ(out.out, c.out) << c.text;
        EXPECT_EQ(position.Hmove, c.hmove) << c.text;
        EXPECT_EQ(position.movenum, c.movenum) << c.text;
    }
}

TEST(Fentail, IdAndBestMoveTextsAreCut) {
    // Long enough to pass the 255 characters kept, yet far shorter than LONG, which is refused as
    // too big instead of being cut.
    std::string id(300, 'i');
    std::string operands, joined;
    // Each move is a short word, so no single word is too big; only the joined text outgrows its
    // limit.
    for (int i = 0; i < 100; i++) {
        operands += " Qa1xb2+";
        joined += i ? ",Qa1xb2+" : "Qa1xb2+";  // 799 characters in all
    }
    Captured c = capture([&] { EXPECT_EQ(tail("w - - id " + id + "; bm" + operands + ";"), 0); });
    // Cutting is not an error, as the call returns 0. The 511 characters kept are 64 moves of 7
    // characters with 63 commas between them, so the text ends right after a whole move.
    EXPECT_EQ(c.out, "Got EPD operand id id = " + id.substr(0, 255) + "\n" +
                         "Got EPD operand bm best move = " + joined.substr(0, 511) + "\n");
}

// The FEN wording covers the fields up to the move number, including the word right after the en
// passant field even if it might be an operation code. Words read later, within or between
// operations, get the EPD wording.
const char FENBIG[] = "Too big element in FEN line !\n";
const char EPDBIG[] = "Too big element in EPD line !\n";

// One failing record and what it must print. The text is a std::string because some rows are
// assembled from LONG.
struct TailError {
    std::string text;
    int number;
    const char *line;  // written before the error number, if any
    const char *out;   // the echo written before the failure
};

// An operation's code is echoed before its operand is read, so a bad operand leaves "Got EPD
// operand bm" without a line end.
const TailError TAILERRORS[] = {
    {"", 1, "", ""},
    {" \t\r\n", 1, "", ""},
    {LONG, 2, FENBIG, ""},
    {"wb KQkq - 0 1", 3, "", ""},
    {"x KQkq - 0 1", 4, "", ""},
    {"w", 5, "", ""},
    {"w " + LONG, 6, FENBIG, ""},
    {"w KQK - 0 1", 7, "", ""},
    {"w QKQ - 0 1", 8, "", ""},
    {"w kk - 0 1", 9, "", ""},
    {"w qkq - 0 1", 10, "", ""},
    {"w K- - 0 1", 11, "", ""},
    {"w KQkqx - 0 1", 11, "", ""},
    {"w -", 12, "", ""},
    {"w - " + LONG, 13, FENBIG, ""},
    {"w - e 0 1", 14, "", ""},
    {"w - e66 0 1", 14, "", ""},
    {"b - e6 0 1", 15, "", ""},
    {"w - e3 0 1", 16, "", ""},
    {"w - i6 0 1", 18, "", ""},
    {"b - E3 0 1", 18, "", ""},
    {"w - - " + LONG, 19, FENBIG, ""},
    {"w - - 0", 21, "", ""},
    {"w - - 0 " + std::string(1100, '1'), 22, FENBIG, ""},
    {"w - - 0 x", 23, "", ""},
    {"w - - 0 ;", 23, "", ""},
    {"w - - bm ;", 25, "", "Got EPD operand bm"},
    {"w - - bm e4 d4", 26, "", "Got EPD operand bm"},
    {"w - - bm e4 " + LONG + ";", 27, EPDBIG, "Got EPD operand bm"},
    {"w - - id ;", 28, "", "Got EPD operand id"},
    {"w - - id", 29, "", "Got EPD operand id"},
    {"w - - id " + LONG + ";", 30, EPDBIG, "Got EPD operand id"},
    {"w - - fmvn ;", 31, "", "Got EPD operand fmvn"},
    {"w - - fmvn", 32, "", "Got EPD operand fmvn"},
    {"w - - fmvn " + LONG, 33, EPDBIG, "Got EPD operand fmvn"},
    {"w - - hmvc ;", 34, "", "Got EPD operand hmvc"},
    {"w - - hmvc", 35, "", "Got EPD operand hmvc"},
    {"w - - hmvc " + LONG, 36, EPDBIG, "Got EPD operand hmvc"},
    // The others get their line end before the missing ";" is noticed.
    {"w - - id \"x\"", 37, "", "Got EPD operand id id = \"x\"\n"},
    {"w - - hmvc 3", 37, "", "Got EPD operand hmvc halfmove clock = 3\n"},
    {"w - - c0 \"open", 37, "", "Got EPD operand c0 \"open\n"},
    {"w - - c0 a " + LONG, 38, EPDBIG, "Got EPD operand c0 a\n"},
    {"w - - c0 a;;", 39, "", "Got EPD operand c0 a\n"},
    {"w - - ; ;", 39, "", "Got EPD operand ;\n"},
    {"w - - c0 a; " + LONG, 40, EPDBIG, "Got EPD operand c0 a\n"},
};

TEST(Fentail, EveryErrorNumber) {
    for (const TailError &e : TAILERRORS) {
        // Keeps a failure message readable when the record holds a word of 1100 characters.
        std::string shown = e.text.substr(0, 40);
        Captured c = capture([&] { EXPECT_EQ(tail(e.text), 1) << shown; });
        // The size message, when there is one, comes before the numbered line, and nothing else
        // may appear on standard error.
        EXPECT_EQ(c.err, std::string(e.line) + "Error number " + std::to_string(e.number) + " in fentail !\n")
            << shown;
        EXPECT_EQ(c.out, e.out) << shown;
        // Without reporting only the echo on standard output remains.
        Captured quiet = capture([&] { EXPECT_EQ(tail(e.text, 0), 1) << shown; });
        EXPECT_EQ(quiet.err, "") << shown;
        // The second run starts from the position the first one left behind and must still echo
        // the same text.
        EXPECT_EQ(quiet.out, e.out) << shown;
    }
}

TEST(Fentail, FlagsSetBeforeAnErrorStay) {
    // The record breaks off only after the side and the castling letters were stored, and nothing
    // is rolled back. The letters may come in any order within one colour, here q before k.
    EXPECT_EQ(tail("b Kqk", 0), 1);  // no en passant field
    EXPECT_EQ(position.blackmove, 1);
    EXPECT_EQ(position.castle[WHITE][SHORTSIDE], 1);
    EXPECT_EQ(position.castle[BLACK][LONGSIDE], 1);
    EXPECT_EQ(position.castle[BLACK][SHORTSIDE], 1);
    // The repeated K is the error, so the first K has already been stored. This call must follow
    // the one above, which left Black's short right at 1: finding 0 afterwards shows that the
    // rights were cleared before the letters were read.
    EXPECT_EQ(tail("w KK", 0), 1);
    EXPECT_EQ(position.castle[WHITE][SHORTSIDE], 1);
    EXPECT_EQ(position.castle[BLACK][SHORTSIDE], 0);  // the defaults were written after the side
}

}  // namespace
