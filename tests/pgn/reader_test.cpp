// The PGN reader on small files: line ends, long lines, '%' lines, numbers,
// blocks with their line limit, tags with their repair, and the skip to the
// next header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgn/game.h"
#include "pgn/gameend.h"
#include "moves/san.h"
#include "pgn/gamechecker.h"
#include "pgn/reader.h"
#include "pgn/skip.h"
#include "pgn/scan.h"
#include "pgn/stats.h"
#include "pgn/tokens.h"
#include "pgn/verbose.h"
#include "pgn/writer.h"
#include "pgnrun.h"
#include "support/testpos.h"

namespace {

PgnReader &rd = testchecker().reader;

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
void cursoron(uint32_t n, char c) {
    while (rd.line < n) ASSERT_EQ(pgngetline(rd), 0);
    size_t at = line().find(c);
    ASSERT_NE(at, std::string::npos);
    rd.cursor = uint32_t(at);
}

TEST(PgnReader, EveryLineEndEndsOneLineAndTheLastLineNeedsNone) {
    const std::string text = "a\r\nb\nc\rd\r\r\ne\n\rf";
    OpenReader r(text);
    std::vector<std::string> lines{line()};
    while (pgngetline(rd) == 0) lines.push_back(line());
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "e", "", "f"}));
    EXPECT_EQ(rd.line, 7u);
    EXPECT_EQ(rd.bytes, text.size());
    EXPECT_EQ(pgngetline(rd), 1);  // stays at the end
    EXPECT_EQ(rd.line, 7u);
}

// Lines and their ends wherever they fall against the read buffer's edges:
// a line ending just before, on and after an edge, a CR LF split by it, a
// line longer than the buffer, runs of CRs; held against a plain split.
TEST(PgnReader, LinesAcrossTheBufferEdges) {
    std::string text;
    const char *const ends[] = {"\n", "\r\n", "\r", "\r\r\n", "\n\r"};
    for (int k = 0; text.size() < size_t(4 * PGNBUFSIZE); k++) {
        // Lengths that put the ends near every edge sooner or later.
        const size_t edge = (text.size() / PGNBUFSIZE + 1) * PGNBUFSIZE;
        const size_t len = k % 7 == 6 ? PGNBUFSIZE + 5 : edge - text.size() - 3 + k % 5;
        text += std::string(len, char('a' + k % 26));
        text += ends[k % 5];
    }
    text += "last";
    std::vector<std::string> expected;
    std::string current;
    for (size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            expected.push_back(current);
            current.clear();
            if (c == '\r') {
                while (i + 1 < text.size() && text[i + 1] == '\r') i++;
                if (i + 1 < text.size() && text[i + 1] == '\n') i++;
            }
        } else {
            current += c;
        }
    }
    expected.push_back(current);

    OpenReader r(text);
    std::vector<std::string> lines{line()};
    while (pgngetline(rd) == 0) lines.push_back(line());
    EXPECT_EQ(lines.size(), expected.size());
    EXPECT_TRUE(lines == expected);
    EXPECT_EQ(rd.bytes, text.size());
}

TEST(PgnReader, ZeroBytesAndControlCharactersAreLineContent) {
    OpenReader r(std::string("a\0b\fc\n", 7));
    EXPECT_EQ(line(), std::string("a\0b\fc", 5));
}

TEST(PgnReader, LinesOfAnyLengthUpToTheCap) {
    {
        // Today's one-line exports: far past the first capacity.
        OpenReader r("x\n" + std::string(3000, 'a') + "\nnext\n");
        EXPECT_EQ(pgngetline(rd), 0);
        EXPECT_EQ(rd.linelen, 3000u);
        EXPECT_EQ(pgngetline(rd), 0);
        EXPECT_EQ(std::string(rd.linebuf), "next");
    }
    // Past the cap the line is reported and dropped, the fault left pending,
    // and the next line read as usual.
    const size_t saved = rd.maxline;
    rd.maxline = 1024;
    {
        OpenReader r("x\n" + std::string(1023, 'a') + "\n" + std::string(1024, 'b') + "\nnext\n");
        EXPECT_EQ(pgngetline(rd), 0);
        EXPECT_EQ(rd.linelen, 1023u);
        EXPECT_EQ(rd.overlong, 0);
        int rc = 0;
        Captured c = capture([&] { rc = pgngetline(rd); });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(messagesof(c), std::vector<std::string>{"Line 3 too long !"});
        EXPECT_EQ(rd.linelen, 0u);
        EXPECT_EQ(rd.overlong, 1);
        EXPECT_EQ(pgngetline(rd), 0);
        EXPECT_EQ(std::string(rd.linebuf), "next");
        EXPECT_EQ(rd.bytes, 2u + 1024 + 1025 + 5);
    }
    rd.maxline = saved;
}

TEST(PgnReader, SkipWhitespacePassesOverPercentLines) {
    OpenReader r("\t \n% [Event \"x\"]\n%1. e4\n   1. d4\n");
    EXPECT_EQ(pgnskipws(rd), 0);
    EXPECT_EQ(rd.line, 4u);
    EXPECT_EQ(rd.linebuf[rd.cursor], '1');

    // Also when the cursor already stands inside such a line.
    OpenReader s("%abc\nz\n");
    rd.cursor = 1;
    EXPECT_EQ(pgnskipws(rd), 0);
    EXPECT_EQ(line(), "z");

    OpenReader t(" \n%x\n\n");
    EXPECT_EQ(pgnskipws(rd), 1);
}

// Where tokens are read, an escape line is one: its text the line, the
// cursor behind it. A '%' elsewhere is a word's.
TEST(PgnReader, AnEscapeLineIsATokenOfTheMoveText) {
    OpenReader r("e4 %x\n%1. e4 {\n{c\n%c } d4\ne5\n");
    PgnToken t;
    auto next = [&] {
        ASSERT_EQ(pgnskipblanks(rd), 0);
        ASSERT_EQ(pgntoken(rd, &t), 0);
    };
    next();
    next();
    EXPECT_EQ(t.kind, PgnTokenKind::WORD);
    EXPECT_STREQ(rd.token, "%x");
    ASSERT_EQ(pgnskipblanks(rd), 0);
    EXPECT_TRUE(pgnatescape(rd));
    next();
    EXPECT_EQ(t.kind, PgnTokenKind::ESCAPE);
    EXPECT_EQ(t.line, 2u);
    EXPECT_EQ(line(), "%1. e4 {");
    EXPECT_EQ(rd.cursor, rd.linelen);
    // A comment that closes inside an escape line: the rest of that line
    // is passed over.
    next();
    EXPECT_EQ(t.kind, PgnTokenKind::COMMENT);
    next();
    EXPECT_EQ(t.line, 5u);
    EXPECT_STREQ(rd.token, "e5");
}

TEST(PgnReader, NumbersUpTo32759) {
    struct Case {
        const char *text;
        int value;
        uint32_t cursor;
    };
    const Case cases[] = {
        {"0.", 0, 1},
        {"007 x", 7, 3},
        {"32759", 32759, 5},
        {"32760", -1, 4},
        {"99999", -1, 4},
        {"x", -1, 0},
    };
    for (const Case &k : cases) {
        OpenReader r(k.text);
        int value = 0;
        Captured c = capture([&] { value = pgnnumber(rd); });
        EXPECT_EQ(value, k.value) << k.text;
        if (k.value < 0) {
            EXPECT_EQ(messagesof(c), std::vector<std::string>{"Illegal number in line 1 !"}) << k.text;
        } else {
            EXPECT_EQ(rd.cursor, k.cursor) << k.text;
            EXPECT_EQ(c.err, "") << k.text;
        }
    }
}

TEST(PgnReader, WordsEndAtBlanksAndAtTokensOfTheirOwn) {
    OpenReader r("  e4{good}\tNf3!?\f$1 e5(c5)\vQh4#0-1 \n\n  0-1 1/2-1/2 Kf2*");
    std::vector<std::string> words;
    while (pgnword(rd) == 0) words.push_back(rd.token);
    EXPECT_EQ(words, (std::vector<std::string>{"e4", "{", "good}", "Nf3!?", "$", "1", "e5", "(", "c5", ")", "Qh4#",
                                               "0-1", "0-1", "1/2-1/2", "Kf2", "*"}));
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

TEST(PgnReader, BlocksOfAnyLengthEndAtTheirClose) {
    std::string eighty;  // lines 11 to 90 of a block opened in line 10
    for (int i = 11; i <= 90; i++) eighty += "c\n";
    const BlockCase cases[] = {
        {"brace closes after eighty lines", after(9, "{\n" + eighty + "} tail\n"), 10, '{', '}', 0, 0, 0, 91, " tail", {}},
        {"brace ends at its first close", "x { ( } tail", 1, '{', '}', 0, 0, 0, 1, " tail", {}},
        {"brace in a variation hides its parenthesis", "( a { ) } b ) tail", 1, '(', ')', '(', 0, 0, 1, " tail", {}},
        {"semicolon in a variation hides the rest of the line", "( a ; ) x\n b ) tail", 1, '(', ')', '(', 0, 0, 2, " tail", {}},
        {"closing character right behind an inner brace", "({x}) tail", 1, '(', ')', '(', 0, 0, 1, " tail", {}},
        {"a long variation with a long comment inside", after(9, "( {\n" + eighty + "}\n" + eighty + ")\n"), 10, '(', ')', '(', 0, 0, 172, "", {}},
        {"a clock or evaluation line inside a comment is no tag", "{ x\n[%clk 0:03:00] [%eval 0.1]\n} tail", 1, '{', '}', 0, 0, 0, 3, " tail", {}},
        {"a tag line inside a comment that closes", "{ x\n[Event \"q\"]\n\n1. e4 } tail", 1, '{', '}', 0, 0, 0, 4, " tail", {}},
        {"never closed: found where it runs into the next game's moves", "{ x\ny\n  [Event \"next\"]\n[Site \"s\"]\n\n1. e4 *\n", 1, '{', '}', 0, 0, 2, 6, "", {"Block to '}' starting in line 1 not closed before the tag in line 3 !"}},
        {"never closed before a tag line and the end of the file", "{ x\ny\n  [Event \"next\"]\n", 1, '{', '}', 0, 0, 1, 3, "", {"Unexpected EOF inside block in line 3 !"}},
        {"never closed, quietly", "( x\n[Site \"s\"]\n", 1, '(', ')', '(', 1, 2, 2, "", {}},
        {"end of file in a brace", "{ never\nclosed", 1, '{', '}', 0, 0, 1, 2, "", {"Unexpected EOF inside block in line 2 !"}},
        {"end of file quietly", "{ never\nclosed", 1, '{', '}', 0, 1, 1, 2, "", {}},
        {"end of file in a brace in a variation is told twice", "( { x", 1, '(', ')', '(', 0, 1, 1, "", {"Unexpected EOF inside block in line 1 !", "Unexpected EOF inside block in line 1 !"}},
    };
    for (const BlockCase &k : cases) {
        OpenReader r(k.text);
        cursoron(k.from, k.open);
        int rc = 0;
        Captured c = capture([&] { rc = pgnskipblock(rd, k.close, k.nest, k.quiet); });
        EXPECT_EQ(rc, k.rc) << k.name;
        EXPECT_EQ(messagesof(c), k.messages) << k.name;
        if (rc != 1) {
            EXPECT_EQ(rd.line, k.endline) << k.name;
        }
        if (rc == 0) {
            EXPECT_EQ(std::string(rd.linebuf + rd.cursor), k.rest) << k.name;
        }
        if (rc == 2) {
            EXPECT_EQ(rd.cursor, 0u) << k.name;
        }
    }
}

// The head of a tag line, where a game starts and an unclosed block ends:
// gaps, '[', a name that starts with a letter, gaps, a quote.
TEST(PgnReader, TagLines) {
    struct Case {
        const char *line;
        bool tag;
    };
    const Case cases[] = {
        {"[Event \"x\"]", true},   {"  \t[A_1\t\"x", true}, {"[Event\"x\"]", true},
        {"[ Event \"x\"]", false}, {"[1A \"x\"]", false},    {"[Ev-ent \"x\"]", false},
        {"[Event]", false},         {"[Event ", false},       {"[%clk 0:01]", false},
        {"x [Event \"x\"]", false}, {"[", false},             {"", false},
    };
    for (const Case &k : cases) {
        OpenReader r(k.line);
        EXPECT_EQ(pgntagline(rd), k.tag) << k.line;
    }
}

// The header's next token, as the game's header loop reads it.
int headertoken(PgnToken *t, PgnTag *tag, uint64_t *linebyte) {
    const int rc = pgnskipblanks(rd);
    return rc == 0 ? pgnheadertoken(rd, t, tag, linebyte) : rc;
}

TEST(PgnReader, TagsAreNormalisedAndRepairedAtTheLineEnd) {
    struct Case {
        const char *line;
        const char *token;
        const char *name, *value;  // as the header reads them: the value up to the next quote
        int state;
        const char *warning;  // nullptr for none
    };
    const Case cases[] = {
        {"[Event   \"a  b\"  ]", "Event \"a  b\"", "Event", "a  b", TAGVALUE_OK, nullptr},
        {"[  Round\t\"1\"]  ", "Round \"1\"", "Round", "1", TAGVALUE_OK, nullptr},
        {"[Result\"1-0\"]", "Result\"1-0\"", "Result", "1-0", TAGVALUE_OK, nullptr},
        {"[ResultDetail \"x\"]", "ResultDetail \"x\"", "ResultDetail", "x", TAGVALUE_OK, nullptr},
        {"[A [b] c]", "A [b] c", "A", "", TAGVALUE_NOSTART, nullptr},
        {"[A[b]\\c \"x\"]", "A[b]\\c \"x\"", "A[b]\\c", "x", TAGVALUE_OK, nullptr},
        {"[A \"x]y\"]", "A \"x]y\"", "A", "x]y", TAGVALUE_OK, nullptr},
        {"[Site \"x\\\"]", "Site \"x\\\"", "Site", "x\\", TAGVALUE_OK, nullptr},
        {"[Site \"x]", "Site \"x", "Site", "x", TAGVALUE_NOEND, "*** Warning: No end of string found in line 1 !"},
        {"[Site \"x", "Site \"x", "Site", "x", TAGVALUE_NOEND, "*** Warning: No end of string found in line 1 !"},
        {"[Site x", "Site x", "Site", "", TAGVALUE_NOSTART, "*** Warning: Illegal '[]' nesting in line 1 !"},
        {"[A [b c  ", "A [b c", "A", "", TAGVALUE_NOSTART, "*** Warning: Illegal '[]' nesting in line 1 !"},
    };
    for (const Case &k : cases) {
        OpenReader r(k.line);
        int rc = 0;
        PgnToken t;
        PgnTag tag;
        uint64_t linebyte = 0;
        Captured c = capture([&] { rc = headertoken(&t, &tag, &linebyte); });
        ASSERT_EQ(rc, 0) << k.line;
        ASSERT_EQ(t.kind, PgnTokenKind::TAG) << k.line;
        EXPECT_STREQ(rd.token, k.token) << k.line;
        EXPECT_EQ(std::string(tag.name, tag.namelength), k.name) << k.line;
        EXPECT_EQ(std::string(tag.value, tag.valuelength), k.value) << k.line;
        EXPECT_EQ(tag.valuestate, k.state) << k.line;
        std::vector<std::string> expected;
        if (k.warning) expected.push_back(k.warning);
        EXPECT_EQ(messagesof(c), expected) << k.line;
    }
}

// Each token with its line and byte, and the byte a game that starts with
// it starts at: its line's start when only blanks stand before it.
TEST(PgnReader, HeaderTokensThenTheMoveText) {
    OpenReader r("  [A \"1\"] [B \"2\"]\n%x [C \"3\"]\n1. e4");
    struct Expected {
        PgnTokenKind kind;
        const char *token;
        uint64_t line, byte, linebyte;
    };
    const Expected expected[] = {
        {PgnTokenKind::TAG, "A \"1\"", 1, 2, 0},
        {PgnTokenKind::TAG, "B \"2\"", 1, 10, 10},
        {PgnTokenKind::ESCAPE, "", 2, 18, 18},
        {PgnTokenKind::MOVETEXT, "", 3, 29, 29},
    };
    for (const Expected &e : expected) {
        PgnToken t;
        PgnTag tag;
        uint64_t linebyte = 0;
        ASSERT_EQ(headertoken(&t, &tag, &linebyte), 0);
        EXPECT_EQ(t.kind, e.kind) << e.line;
        EXPECT_STREQ(rd.token, e.token) << e.line;
        EXPECT_EQ(t.line, e.line);
        EXPECT_EQ(t.byte, e.byte) << e.line;
        EXPECT_EQ(linebyte, e.linebyte) << e.line;
    }
    EXPECT_EQ(rd.cursor, 0u);  // left on the move number
}

TEST(PgnReader, TagAtTheEndOfTheFile) {
    {
        OpenReader r("  [");
        int rc = 0;
        PgnToken t;
        PgnTag tag;
        uint64_t linebyte = 0;
        Captured c = capture([&] { rc = headertoken(&t, &tag, &linebyte); });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(t.kind, PgnTokenKind::TAG);
        EXPECT_STREQ(rd.token, "");
        EXPECT_EQ(messagesof(c), std::vector<std::string>{"Premature EOF at line 1 !"});
    }
    OpenReader r("  \n");
    PgnToken t;
    PgnTag tag;
    uint64_t linebyte = 0;
    EXPECT_EQ(headertoken(&t, &tag, &linebyte), 1);
}

TEST(PgnReader, SkipToTheNextHeader) {
    std::string gap;
    for (int i = 21; i < 35; i++) gap += "1. e4 e5\n";
    {
        OpenReader r(after(19, "2. Nf3 Nc6\n" + gap + "[Event \"next\"]\n"));
        cursoron(20, 'N');
        int rc = 0;
        Captured c = capture([&] { rc = pgnskiptotag(rd, rd.line); });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(messagesof(c), std::vector<std::string>{"--- Skipped to next header from line 20 to 35 !"});
        EXPECT_EQ(rd.line, 35u);
        EXPECT_EQ(rd.cursor, 0u);
    }
    {
        OpenReader r(after(19, "2. Nf3 Nc6\n" + gap));
        cursoron(20, 'N');
        int rc = 0;
        Captured c = capture([&] { rc = pgnskiptotag(rd, rd.line); });
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(messagesof(c), std::vector<std::string>{"--- Skipped to end of file from line 20 !"});
    }
    // Any distance, and only a tag that begins a line ends the skip: not a
    // '[' inside a comment, nor one later on the line the skip began in.
    std::string far;
    for (int i = 21; i <= 90; i++) far += "1. e4 {[%eval 0.1]} e5 { [%clk 0:03:00] }\n";
    OpenReader r(after(19, "2. Nf3 [Event \"x\"]\n" + far + "[Event \"far\"]\n"));
    cursoron(20, 'N');
    int rc = 0;
    Captured c = capture([&] { rc = pgnskiptotag(rd, rd.line); });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(rd.line, 91u);
    EXPECT_EQ(messagesof(c), std::vector<std::string>{"--- Skipped to next header from line 20 to 91 !"});
}

}  // namespace
