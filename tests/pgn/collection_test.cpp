// The collection keeper's report and split: every game with a message gets a
// JSON line (read back here with a strict parser), a summary closes each
// file, and the games' own bytes go to the good or the bad file so that both
// together hold the input, CR LF line ends and stray bytes included.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "pgn/collection.h"
#include "pgn/pgnrun.h"
#include "pgn/verbose.h"
#include "support/json.h"
#include "support/testpos.h"

namespace {

using Lines = std::vector<std::string>;

std::string readall(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A scan of text with all three outputs; the files' contents afterwards.
struct Outputs {
    std::vector<JsonValue> report;
    Lines reportlines;
    std::string good, bad;
};

Outputs scanwithoutputs(const std::string &text, uint32_t verbose) {
    char names[3][32] = {"/tmp/collrepXXXXXX", "/tmp/collgoodXXXXXX", "/tmp/collbadXXXXXX"};
    int fds[3];
    for (int k = 0; k < 3; k++) fds[k] = mkstemp(names[k]);
    RunOutputs outputs;
    collectionopen(outputs, fds[0], fds[1], fds[2]);
    scantext(text, verbose, &outputs);
    for (int fd : fds) close(fd);
    Outputs o;
    std::istringstream lines(readall(names[0]));
    for (std::string line; std::getline(lines, line);) {
        std::string error;
        o.report.push_back(parsejson(line, &error));
        EXPECT_EQ(error, "") << line;
        o.reportlines.push_back(line);
    }
    o.good = readall(names[1]);
    o.bad = readall(names[2]);
    for (char *name : names) unlink(name);
    return o;
}

// The games of the fixture, each with whether the full check (-v10) gives
// it a message; stray text before the first game goes to the good file.
struct Piece {
    std::string text;
    bool faulty;
};
const Piece PIECES[] = {
    {"% a comment line before the first game\n\n", false},
    {"[Event \"clean\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n", false},
    {"1. Nf3 Nf6 *\n\n", false},
    {"[Event \"illegal\"]\n[Result \"*\"]\n\n1. e4 e5 2. Ke3 *\n\n", true},
    {"[Event \"mismatch\"]\n[Result \"0-1\"]\n\n1. d4 d5 1-0\n\n", true},
    {"[Event \"no result\"]\n\n1. c4 c5\n\n", true},
    {"[Event \"bad fen\"]\n[FEN \"8/8/8/8/8/8/8/K6k\"]\n\n1. Kb1 *\n\n", true},
    {"[Event \"unclosed\"]\n\n1. e4 { never closed\n\n", true},
    {"[Event \"caf\xc3\xa9 \xff\xfe\"]\n[Site \"a\\\"b\"]\n\n1. e4 \xff\xfe *\n\n", true},
    {"[Event \"last\"]\n\n1. e4 e5 1/2-1/2\n", false},
};

std::string fixture(const std::string &lineend) {
    std::string text;
    for (const Piece &p : PIECES) text += p.text;
    return withlineends(text, lineend);
}

TEST(Collection, ReportAndSplitOfEachFaultKind) {
    for (const std::string lineend : {"\n", "\r\n"}) {
        const Outputs o = scanwithoutputs(fixture(lineend), VERBOSE_LEGAL | VERBOSE_WARNALL);
        std::string good, bad;
        for (const Piece &p : PIECES) (p.faulty ? bad : good) += withlineends(p.text, lineend);
        EXPECT_EQ(o.good, good) << "line end " << lineend.size();
        EXPECT_EQ(o.bad, bad) << "line end " << lineend.size();

        ASSERT_EQ(o.report.size(), 7u);
        const JsonValue &summary = o.report.back()["summary"];
        EXPECT_EQ(summary["games"].number, 9);
        EXPECT_EQ(summary["faulty"].number, 6);
        EXPECT_EQ(summary["skipped"].number, 3);

        // Game numbers, where each starts (the piece's first line, lines
        // later), and the first message's kind. The unclosed comment runs
        // into game 8's move text: that game is read without its header.
        struct Expect {
            double game;
            size_t piece, lines;
            const char *event, *kind;
        };
        const Expect expected[] = {
            {3, 3, 0, "illegal", "illegal-move"},  // the missing result is the same fault
            {4, 4, 0, "mismatch", "result-mismatch"},
            {5, 5, 0, "no result", "no-result"},
            {6, 6, 0, "bad fen", "unreadable"},
            {7, 7, 0, "unclosed", "unclosed-block"},
            {8, 8, 3, "", "illegal-move"},
        };
        for (size_t k = 0; k < 6; k++) {
            size_t line = 1 + expected[k].lines;
            for (size_t p = 0; p < expected[k].piece; p++)
                for (char c : PIECES[p].text) line += c == '\n';
            const JsonValue &g = o.report[k];
            EXPECT_EQ(g["game"].number, expected[k].game) << o.reportlines[k];
            EXPECT_EQ(g["line"].number, double(line)) << o.reportlines[k];
            EXPECT_EQ(g["tags"]["Event"].text, expected[k].event) << o.reportlines[k];
            ASSERT_FALSE(g["messages"].items.empty()) << o.reportlines[k];
            EXPECT_EQ(g["messages"].items[0]["kind"].text, expected[k].kind) << o.reportlines[k];
        }
        // The message that names the faulty word gives the position before
        // it; no other message has one (the missing result the same word
        // brings is of its kind, without the position).
        int movefaults = 0;
        for (const JsonValue &m : o.report[0]["messages"].items) {
            if (m["text"].text.find("end = ") != std::string::npos && ++movefaults)
                EXPECT_EQ(m["fen"].text, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
            else
                EXPECT_EQ(m["fen"].kind, JsonValue::NONE) << m["text"].text;
        }
        EXPECT_EQ(movefaults, 1);
    }
}

TEST(Collection, GameWithoutTagsAndBytesThatAreNoText) {
    // Every byte from 0x80 to 0xFF in a tag, and a NUL in the move text: the
    // report escapes what is no UTF-8 and stays valid JSON, and the split
    // keeps every byte.
    std::string high;
    for (int b = 0x80; b <= 0xFF; b++) high += char(b);
    const std::string text = "[Event \"" + high + "\"]\n\n1. e4 e5 *\n\n1. d4 " + std::string(1, '\0') + " Kd3 *\n";
    const Outputs o = scanwithoutputs(text, VERBOSE_PROGRESS);
    EXPECT_EQ(o.good + o.bad, text);
    EXPECT_EQ(o.good, text.substr(0, text.find("1. d4")));
    ASSERT_EQ(o.report.size(), 2u);
    // The game of moves alone starts at its first move.
    EXPECT_EQ(o.report[0]["game"].number, 2);
    EXPECT_EQ(o.report[0]["line"].number, 5);
    EXPECT_EQ(o.report[0]["byte"].number, double(text.find("1. d4")));
    EXPECT_TRUE(o.report[0]["tags"].members.empty());

    const Outputs tagged = scanwithoutputs("[Event \"" + high + "\"]\n\n1. e4 e5\n", VERBOSE_WARNALL);
    ASSERT_EQ(tagged.report.size(), 2u);
    std::string decoded;  // each byte as the code point of the same value
    for (int b = 0x80; b <= 0xFF; b++) {
        decoded += char(0xC0 | (b >> 6));
        decoded += char(0x80 | (b & 0x3F));
    }
    EXPECT_EQ(tagged.report[0]["tags"]["Event"].text, decoded);
}

TEST(Collection, AVariantGameIsReportedButGood) {
    // The note on a game of another variant is reported under its kind, and
    // the game stays in the good file; an illegal move in a variation is a
    // fault of its game.
    const std::string variant = "[Event \"zh\"]\n[Variant \"Crazyhouse\"]\n\n1. e4 d5 2. exd5 Qxd5 3. P@e4 1-0\n\n";
    const std::string variation = "[Event \"v\"]\n\n1. e4 e5 (1... c5 2. Qxh8) 2. Nf3 *\n\n";
    const std::string clean = "[Event \"c\"]\n\n1. d4 d5 *\n";
    const Outputs o = scanwithoutputs(variant + variation + clean, VERBOSE_LEGAL | VERBOSE_WARNALL);
    EXPECT_EQ(o.good, variant + clean);
    EXPECT_EQ(o.bad, variation);
    ASSERT_EQ(o.report.size(), 3u);
    EXPECT_EQ(o.report[0]["messages"].items[0]["kind"].text, "variant");
    EXPECT_EQ(o.report[1]["messages"].items[0]["kind"].text, "variation");
    EXPECT_EQ(o.report[2]["summary"]["games"].number, 3);
    EXPECT_EQ(o.report[2]["summary"]["faulty"].number, 1);
}

}  // namespace
