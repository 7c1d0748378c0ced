// The PGN reader on small files: line ends, long lines, '%' lines, numbers,
// blocks with their line limit, tags with their repair, and the skip to the
// next header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgn/game.h"
#include "pgn/gameend.h"
#include "pgn/moveparser.h"
#include "pgn/reader.h"
#include "pgn/scan.h"
#include "pgn/stats.h"
#include "pgn/verbose.h"
#include "pgn/writer.h"
#include "pgnrun.h"
#include "support/testpos.h"

namespace {

const PgnReader &rd = pgnreader;

std::string line() { return std::string(rd.linebuf, rd.linelen); }

std::vector<std::string> messagesof(const Captured &c) {
    std::vector<std::string> messages, progress;
    splitstderr(c.err, &messages, &progress);
    return messages;
}

// n lines "x" followed by the given text, so that its first line is n + 1.
std::string after(int n, const std::string &text) {
    std::string s;
    for (int i = 0; i < n; i++) s += "x\n";
    return s + text;
}

// Reads on to the line numbered n and puts the cursor on the first c in it.
void cursoron(int fd, uint32_t n, char c) {
    while (rd.line < n) ASSERT_EQ(pgngetline(fd), 0);
    size_t at = line().find(c);
    ASSERT_NE(at, std::string::npos);
    pgnreader.cursor = uint32_t(at);
}

TEST(PgnReader, EveryLineEndEndsOneLineAndTheLastLineNeedsNone) {
    const std::string text = "a\r\nb\nc\rd\r\r\ne\n\rf";
    OpenReader r(text);
    std::vector<std::string> lines{line()};
    while (pgngetline(r.fd) == 0) lines.push_back(line());
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "e", "", "f"}));
    EXPECT_EQ(rd.line, 7u);
    EXPECT_EQ(rd.bytes, text.size());
    EXPECT_EQ(pgngetline(r.fd), 1);  // stays at the end
    EXPECT_EQ(rd.line, 7u);
}

TEST(PgnReader, ZeroBytesAndControlCharactersAreLineContent) {
    OpenReader r(std::string("a\0b\fc\n", 7));
    EXPECT_EQ(line(), std::string("a\0b\fc", 5));
}

TEST(PgnReader, LinesOfUpTo1023CharactersFit) {
    {
        OpenReader r("x\n" + std::string(1023, 'a') + "\n");
        EXPECT_EQ(pgngetline(r.fd), 0);
        EXPECT_EQ(rd.linelen, 1023u);
    }
    OpenReader r("x\n" + std::string(1024, 'a') + "\n");
    int rc = 0;
    Captured c = capture([&] { rc = pgngetline(r.fd); });
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(messagesof(c), std::vector<std::string>{"Line 2 too long !"});
}

TEST(PgnReader, SkipWhitespacePassesOverPercentLines) {
    OpenReader r("\t \n% [Event \"x\"]\n%1. e4\n   1. d4\n");
    EXPECT_EQ(pgnskipws(r.fd), 0);
    EXPECT_EQ(rd.line, 4u);
    EXPECT_EQ(rd.linebuf[rd.cursor], '1');

    // Also when the cursor already stands inside such a line.
    OpenReader s("%abc\nz\n");
    pgnreader.cursor = 1;
    EXPECT_EQ(pgnskipws(s.fd), 0);
    EXPECT_EQ(line(), "z");

    OpenReader t(" \n%x\n\n");
    EXPECT_EQ(pgnskipws(t.fd), 1);
}

TEST(PgnReader, NumbersUpTo32759) {
    struct Case {
        const char *text;
        int value;
        uint32_t cursor;
    };
    const Case cases[] = {
        {"0.", 0, 1}, {"007 x", 7, 3}, {"32759", 32759, 5}, {"32760", -1, 4}, {"99999", -1, 4}, {"x", -1, 0},
    };
    for (const Case &k : cases) {
        OpenReader r(k.text);
        int value = 0;
        Captured c = capture([&] { value = pgnnumber(); });
        EXPECT_EQ(value, k.value) << k.text;
        if (k.value < 0) {
            EXPECT_EQ(messagesof(c), std::vector<std::string>{"Illegal number in line 1 !"}) << k.text;
        } else {
            EXPECT_EQ(rd.cursor, k.cursor) << k.text;
            EXPECT_EQ(c.err, "") << k.text;
        }
    }
}

TEST(PgnReader, WordsEndOnlyAtBlanks) {
    OpenReader r("  e4{good}\tNf3!? \n\n  0-1");
    std::vector<std::string> words;
    while (pgnword(r.fd) == 0) words.push_back(rd.token);
    EXPECT_EQ(words, (std::vector<std::string>{"e4{good}", "Nf3!?", "0-1"}));
    EXPECT_EQ(rd.token[0], '\0');
}

// A block from the opening character in line `from`; what is left of the line
// where it ended, or the failure and its messages.
struct BlockCase {
    const char *name;
    std::string text;
    uint32_t from;
    char open, close, nest;
    int quiet;
    int rc;
    uint32_t endline;
    const char *rest;  // the line from the cursor on, after success
    std::vector<std::string> messages;
};

TEST(PgnReader, BlocksAndTheirLimit) {
    std::string fifty;  // lines 11 to 60 of a block opened in line 10
    for (int i = 11; i <= 60; i++) fifty += "c\n";
    const BlockCase cases[] = {
        {"brace closes on the 50th line after", after(9, "{\n" + fifty.substr(0, 98) + "} tail\n"), 10, '{', '}', 0,
         0, 0, 60, " tail", {}},
        {"brace open when line 61 is read", after(9, "{\n" + fifty + "}\n"), 10, '{', '}', 0, 0, -1, 61, "",
         {"Block to '}' over more than 50 lines starting in line 10 !"}},
        {"brace ends at its first close", "x { ( } tail", 1, '{', '}', 0, 0, 0, 1, " tail", {}},
        {"brace in a variation hides its parenthesis", "( a { ) } b ) tail", 1, '(', ')', '(', 0, 0, 1, " tail", {}},
        {"semicolon in a variation hides the rest of the line", "( a ; ) x\n b ) tail", 1, '(', ')', '(', 0, 0, 2,
         " tail", {}},
        {"closing character right behind an inner brace", "({x}) tail", 1, '(', ')', '(', 0, 0, 1, " tail", {}},
        {"a brace comment in a variation does not restart the variation's count",
         after(9, "( {\n" + fifty.substr(0, 60) + "}\n" + fifty.substr(0, 40) + ")\n"), 10, '(', ')', '(', 0, -1, 61,
         "", {"Block to ')' over more than 50 lines starting in line 10 !"}},
        {"end of file in a brace", "{ never\nclosed", 1, '{', '}', 0, 0, 1, 2, "",
         {"Unexpected EOF inside block in line 2 !"}},
        {"end of file quietly", "{ never\nclosed", 1, '{', '}', 0, 1, 1, 2, "", {}},
        {"end of file in a brace in a variation is told twice", "( { x", 1, '(', ')', '(', 0, 1, 1, "",
         {"Unexpected EOF inside block in line 1 !", "Unexpected EOF inside block in line 1 !"}},
    };
    for (const BlockCase &k : cases) {
        OpenReader r(k.text);
        cursoron(r.fd, k.from, k.open);
        int rc = 0;
        Captured c = capture([&] { rc = pgnskipblock(r.fd, k.close, k.nest, k.quiet); });
        EXPECT_EQ(rc, k.rc) << k.name;
        EXPECT_EQ(messagesof(c), k.messages) << k.name;
        if (rc == 0) {
            EXPECT_EQ(rd.line, k.endline) << k.name;
            EXPECT_EQ(std::string(rd.linebuf + rd.cursor), k.rest) << k.name;
        }
    }
}

TEST(PgnReader, InnerVariationCloseRestartsTheLineCount) {
    // Opened in line 10, an inner variation closes in line 40, the outer one
    // in line 90: 50 lines after 40. Line 91 would be one too many.
    std::string text = after(9, "( a (\n");
    for (int i = 11; i < 40; i++) text += "c\n";
    text += ") \n";
    for (int i = 41; i < 90; i++) text += "c\n";
    std::string closed = text + ") tail\n";
    std::string open = text + "c\n)\n";
    {
        OpenReader r(closed);
        cursoron(r.fd, 10, '(');
        EXPECT_EQ(pgnskipblock(r.fd, ')', '(', 0), 0);
        EXPECT_EQ(rd.line, 90u);
    }
    OpenReader r(open);
    cursoron(r.fd, 10, '(');
    int rc = 0;
    Captured c = capture([&] { rc = pgnskipblock(r.fd, ')', '(', 0); });
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(messagesof(c), std::vector<std::string>{"Block to ')' over more than 50 lines starting in line 40 !"});
}

TEST(PgnReader, TagsAreNormalisedAndRepairedAtTheLineEnd) {
    struct Case {
        const char *line;
        const char *token;
        const char *warning;  // nullptr for none
    };
    const Case cases[] = {
        {"[Event   \"a  b\"  ]", "Event \"a  b\"", nullptr},
        {"[  Round\t\"1\"]  ", "Round \"1\"", nullptr},
        {"[A [b] c]", "A [b] c", nullptr},
        {"[A \"x]y\"]", "A \"x]y\"", nullptr},
        {"[Site \"x\\\"]", "Site \"x\\\"", nullptr},
        {"[Site \"x]", "Site \"x", "*** Warning: No end of string found in line 1 !"},
        {"[Site \"x", "Site \"x", "*** Warning: No end of string found in line 1 !"},
        {"[Site x", "Site x", "*** Warning: Illegal '[]' nesting in line 1 !"},
        {"[A [b c  ", "A [b c", "*** Warning: Illegal '[]' nesting in line 1 !"},
    };
    for (const Case &k : cases) {
        OpenReader r(k.line);
        int rc = 0, found = 0;
        Captured c = capture([&] { rc = pgntag(r.fd, &found); });
        EXPECT_EQ(rc, 0) << k.line;
        EXPECT_EQ(found, 1) << k.line;
        EXPECT_STREQ(rd.token, k.token) << k.line;
        std::vector<std::string> expected;
        if (k.warning) expected.push_back(k.warning);
        EXPECT_EQ(messagesof(c), expected) << k.line;
    }
}

TEST(PgnReader, TwoTagsOnALineThenMoveText) {
    OpenReader r("[A \"1\"] [B \"2\"]\n1. e4");
    int found = 0;
    ASSERT_EQ(pgntag(r.fd, &found), 0);
    EXPECT_STREQ(rd.token, "A \"1\"");
    ASSERT_EQ(pgntag(r.fd, &found), 0);
    EXPECT_STREQ(rd.token, "B \"2\"");
    ASSERT_EQ(pgntag(r.fd, &found), 0);
    EXPECT_EQ(found, 0);
    EXPECT_STREQ(rd.token, "");
    EXPECT_EQ(rd.line, 2u);
    EXPECT_EQ(rd.cursor, 0u);  // left on the move number
}

TEST(PgnReader, TagAtTheEndOfTheFile) {
    {
        OpenReader r("  [");
        int rc = 0, found = 0;
        Captured c = capture([&] { rc = pgntag(r.fd, &found); });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(found, 1);
        EXPECT_STREQ(rd.token, "");
        EXPECT_EQ(messagesof(c), std::vector<std::string>{"Premature EOF at line 1 !"});
    }
    OpenReader r("  \n");
    int found = 1;
    EXPECT_EQ(pgntag(r.fd, &found), 1);
    EXPECT_EQ(found, 0);
}

TEST(PgnReader, SkipToTheNextHeader) {
    std::string gap;
    for (int i = 21; i < 35; i++) gap += "1. e4 e5\n";
    {
        OpenReader r(after(19, "2. Nf3 Nc6\n" + gap + "[Event \"next\"]\n"));
        cursoron(r.fd, 20, 'N');
        int rc = 0;
        Captured c = capture([&] { rc = pgnskiptotag(r.fd); });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(messagesof(c), std::vector<std::string>{"--- Skipped to next header from line 20 to 35 !"});
        EXPECT_EQ(rd.line, 35u);
        EXPECT_EQ(rd.cursor, 0u);
    }
    {
        OpenReader r(after(19, "2. Nf3 Nc6\n" + gap));
        cursoron(r.fd, 20, 'N');
        int rc = 0;
        Captured c = capture([&] { rc = pgnskiptotag(r.fd); });
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(messagesof(c), std::vector<std::string>{"--- Skipped to end of file from line 20 !"});
    }
    std::string far;
    for (int i = 20; i <= 70; i++) far += "1. e4\n";
    OpenReader r(after(19, far + "[Event \"too far\"]\n"));
    cursoron(r.fd, 20, '1');
    int rc = 0;
    Captured c = capture([&] { rc = pgnskiptotag(r.fd); });
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(rd.line, 71u);
    EXPECT_EQ(messagesof(c), std::vector<std::string>{"Block to '[' over more than 50 lines starting in line 20 !"});
}

}  // namespace
