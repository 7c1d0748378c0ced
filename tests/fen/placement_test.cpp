// The placement reader and the word scanners underneath every record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fen/fen.h"
#include "report/report.h"
#include "support/testpos.h"

namespace {

TEST(Checkfen, StartPlacementNumbersPiecesInTextOrder) {
    ASSERT_EQ(checkfen(testsink(), position, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 1), 0);
    EXPECT_EQ(position.npieces[WHITE], 16);
    EXPECT_EQ(position.npieces[BLACK], 16);
    // Black's rank 8 comes first: a8 rook 0, e8 king 4; rank 7 pawns 8..15.
    EXPECT_EQ(position.board[0x07], makecell(0, BLACK, ROOK));
    EXPECT_EQ(position.board[0x47], makecell(4, BLACK, KING));
    EXPECT_EQ(position.board[0x06], makecell(8, BLACK, PAWN));
    EXPECT_EQ(position.board[0x76], makecell(15, BLACK, PAWN));
    // White's pawns come before its rank 1: a2 pawn 0, e1 king 12 (0xC1).
    EXPECT_EQ(position.board[0x01], makecell(0, WHITE, PAWN));
    EXPECT_EQ(position.board[0x40], 0xC1);
    EXPECT_EQ(position.board[0x70], makecell(15, WHITE, ROOK));
    // Lists are sorted as placepiece sorts them: king first.
    EXPECT_EQ(kingpiece(position, WHITE).pos, 0x40);
    EXPECT_EQ(kingpiece(position, BLACK).pos, 0x47);
    const PieceRecord &king = position.pieces[WHITE][12];
    EXPECT_EQ(king.type, KING);
    EXPECT_EQ(king.num, 12);
    EXPECT_EQ(king.pos, 0x40);
}

TEST(Checkfen, AcceptsPlacementsWithoutLookingAtThePieces) {
    for (const char *text : {"8/8/8/8/8/8/8/8", "44/8/8/8/8/8/8/8", "35/8/8/8/8/8/8/8",
                             "PPPPPPPP/8/8/8/8/8/8/pppppppp"}) {
        Captured c = capture([&] { EXPECT_EQ(checkfen(testsink(), position, text, 1), 0) << text; });
        EXPECT_EQ(c.err, "") << text;
    }
}

struct PlacementError {
    const char *text;
    int number;
    char reported;  // the character the message names
    int pos;
};

// Each error names the character read last: the offender itself, or for 4
// and 6 the character that completed the rank, or the terminating zero byte.
const PlacementError PLACEMENTERRORS[] = {
    {"8/8/8", 4, '8', 4},
    {"8/8/4", 5, '\0', 5},
    {"", 5, '\0', 0},
    {"8/8/8/8/8/8/8/", 5, '\0', 14},
    {"rnbqkbn2/8/8/8/8/8/8/8", 3, '2', 7},
    {"rnbqkbnrp/8/8/8/8/8/8/8", 4, 'r', 7},
    {"8/8/8/8/8/8/8/8/", 6, '8', 14},
    {"8/8/8/8/8/8/8/8 w", 6, '8', 14},
    {"8/8/8/8/8/8/7/8", 1, '/', 13},
    {"/8/8/8/8/8/8/8", 1, '/', 0},
    {"8//8/8/8/8/8/8", 1, '/', 2},
    {"8/8/9/8/8/8/8/8", 2, '9', 4},
    {"8/8/8/3x4/8/8/8/8", 2, 'x', 7},
    {"0/8/8/8/8/8/8/8", 2, '0', 0},
    {"QQQQQQQQ/QQQQQQQQ/Q7/8/8/8/8/8", 7, 'Q', 18},
};

std::string expectedmessage(const PlacementError &e) {
    std::string text;
    char line[128];
    if (e.number == 2) {
        snprintf(line, sizeof line, "Illegal character %c(%x) at pos %d in FEN notation !\n", e.reported,
                 unsigned(e.reported), e.pos);
        text += line;
    }
    // Built by hand so that a zero byte is part of the expected text.
    text += "Illegal FEN notation (Char. ";
    text += std::string(1, e.reported);
    snprintf(line, sizeof line, " at pos %d) !\nError number %d in checkfen !\n", e.pos, e.number);
    text += line;
    return text;
}

TEST(Checkfen, ErrorsReportNumberCharacterAndPosition) {
    for (const PlacementError &e : PLACEMENTERRORS) {
        Captured c = capture([&] { EXPECT_EQ(checkfen(testsink(), position, e.text, 1), -1) << e.text; });
        EXPECT_EQ(c.err, expectedmessage(e)) << e.text;
        EXPECT_EQ(c.out, "") << e.text;
        Captured quiet = capture([&] { EXPECT_EQ(checkfen(testsink(), position, e.text, 0), -1) << e.text; });
        EXPECT_EQ(quiet.err + quiet.out, "") << e.text;
    }
}

TEST(Checkfen, HighByteIsShownSignExtended) {
    Captured c = capture([] { checkfen(testsink(), position, "8/8/\x80/8/8/8/8/8", 1); });
    EXPECT_EQ(c.err,
              "Illegal character \x80(ffffff80) at pos 4 in FEN notation !\n"
              "Illegal FEN notation (Char. \x80 at pos 4) !\n"
              "Error number 2 in checkfen !\n");
}

TEST(Checkfen, SeventeenthPieceIsRefusedBeforeItsRecord) {
    // The 17th white piece would be record 16, one past the array.
    PieceRecord guard = position.pieces[BLACK][0];
    EXPECT_EQ(checkfen(testsink(), position, "QQQQQQQQ/QQQQQQQQ/Q7/8/8/8/8/8", 0), -1);
    EXPECT_EQ(position.npieces[WHITE], MAXPIECES);
    EXPECT_EQ(position.board[0x05], EMPTY);
    EXPECT_EQ(std::memcmp(&guard, &position.pieces[BLACK][0], sizeof guard), 0);
    // Black pieces count on their own: 16 of each colour is fine.
    EXPECT_EQ(checkfen(testsink(), position, "qqqqqqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQQQQQ", 0), 0);
}

TEST(Fenword, SkipsSeparatorsAndReportsTheEnd) {
    const char text[] = "  abc def";
    char word[FENWORDSIZE];
    int pos = 0, size = FENWORDSIZE;
    ASSERT_EQ(fenword(text, int(strlen(text)), &pos, word, &size), 0);
    EXPECT_STREQ(word, "abc");
    EXPECT_EQ(size, 3);
    EXPECT_EQ(pos, 5);
    size = FENWORDSIZE;
    ASSERT_EQ(fenword(text, int(strlen(text)), &pos, word, &size), 0);
    EXPECT_STREQ(word, "def");
    size = FENWORDSIZE;
    EXPECT_EQ(fenword(text, int(strlen(text)), &pos, word, &size), 1);

    // Tabs, line ends and zero bytes separate too; the length bounds the scan.
    const char mixed[] = "\t\r\n\0x\0yz";
    pos = 0;
    size = FENWORDSIZE;
    ASSERT_EQ(fenword(mixed, 6, &pos, word, &size), 0);
    EXPECT_STREQ(word, "x");
    size = FENWORDSIZE;
    EXPECT_EQ(fenword(mixed, 6, &pos, word, &size), 1);
}

TEST(Fenword, TooLongWordLeavesPositionAndSize) {
    char word[8];
    memset(word, '#', sizeof word);
    int pos = 1, size = 4;
    EXPECT_EQ(fenword(" abcd", 5, &pos, word, &size), -1);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(word[4], '#');  // nothing past the capacity
    size = 4;
    ASSERT_EQ(fenword(" abc", 4, &pos, word, &size), 0);
    EXPECT_STREQ(word, "abc");
}

TEST(Epdword, SemicolonsAndQuotedWords) {
    const char text[] = "bm e4; id \"a b;c\" \"open";
    int length = int(strlen(text));
    char word[FENWORDSIZE];
    int pos = 0, size;
    const struct {
        int result;
        const char *word;
    } expected[] = {{0, "bm"}, {0, "e4"}, {1, ";"}, {0, "id"}, {0, "\"a b;c\""}, {0, "\"open"}};
    for (const auto &e : expected) {
        size = FENWORDSIZE;
        ASSERT_EQ(epdword(text, length, &pos, word, &size), e.result) << e.word;
        EXPECT_STREQ(word, e.word);
        EXPECT_EQ(size, int(strlen(e.word)));
    }
    size = FENWORDSIZE;
    EXPECT_EQ(epdword(text, length, &pos, word, &size), -1);
}

TEST(Epdword, NeverWritesPastTheCapacity) {
    char word[8];
    const struct {
        const char *text;
        int result;
    } cases[] = {
        {"abcd", -2},  // four bytes and the terminator need five
        {"abc", 0},
        {"\"abc\"", -2},  // the closing mark counts like any byte
        {"\"ab\"", -2},
        {"\"a\"", 0},
        {"\"abcd", -2},
    };
    for (const auto &c : cases) {
        memset(word, '#', sizeof word);
        int pos = 0, size = 4;
        EXPECT_EQ(epdword(c.text, int(strlen(c.text)), &pos, word, &size), c.result) << c.text;
        EXPECT_EQ(word[4], '#') << c.text;
        if (c.result == -2) {
            EXPECT_EQ(pos, 0);
            EXPECT_EQ(size, 4);
        }
    }
}

TEST(Decvalue, DigitsOnly) {
    const struct {
        const char *text;
        int value;
    } cases[] = {{"", -1}, {"12a", -1}, {"-5", -1}, {" 1", -1}, {"0", 0}, {"007", 7}, {"9999", 9999}, {"4294967296", 0}};  // wraps in 32 bits
    for (const auto &c : cases) EXPECT_EQ(decvalue(c.text), c.value) << c.text;
}

}  // namespace
