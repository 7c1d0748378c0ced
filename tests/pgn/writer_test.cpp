// The PGN writer prints the history as move text and leaves the position,
// the history and the redo list as it found them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fen/fen.h"
#include "moves/moves.h"
#include "moves/san.h"
#include "pgn/game.h"
#include "pgn/gameend.h"
#include "pgn/pgnrun.h"
#include "pgn/reader.h"
#include "pgn/scan.h"
#include "pgn/stats.h"
#include "pgn/verbose.h"
#include "pgn/writer.h"
#include "report/report.h"
#include "support/playtext.h"
#include "support/testpos.h"

namespace {

// What printpgn must not change besides the board state itself; the first
// STACKCOPY entries of the history are kept, enough for these short games.
constexpr uint32_t STACKCOPY = 8;
struct Stacks {
    uint32_t omoves, Hmove;
    HistoryEntry history[STACKCOPY];
    MoveList movelist;
};

Stacks stacks() {
    Stacks s;
    memset(&s, 0, sizeof s);
    s.omoves = position.omoves;
    s.Hmove = position.Hmove;
    memcpy(s.history, position.history, sizeof s.history);
    s.movelist.moves = movesof().moves;
    memcpy(s.movelist.move, movesof().move, movesof().moves * sizeof(Move));
    return s;
}

void expectsame(const Stacks &a, const Stacks &b) {
    EXPECT_EQ(a.omoves, b.omoves);
    EXPECT_EQ(a.Hmove, b.Hmove);
    ASSERT_LE(a.omoves, STACKCOPY);
    EXPECT_EQ(memcmp(a.history, b.history, a.omoves * sizeof(HistoryEntry)), 0);
    ASSERT_EQ(a.movelist.moves, b.movelist.moves);
    EXPECT_EQ(memcmp(a.movelist.move, b.movelist.move, a.movelist.moves * sizeof(Move)), 0);
}

TEST(Printpgn, GamesFromTheStartAndFromAFen) {
    const struct {
        const char *setup;  // null for the start position
        const char *moves;
        const char *out;
    } cases[] = {
        {nullptr, "", "\n *\n"},
        {nullptr, "e4 e5 Nf3", "\n 1. e4 e5 2. Nf3 *\n"},
        {nullptr, "f3 e5 g4 Qh4", "\n 1. f3 e5 2. g4 Qh4# 0-1\n"},
        {"4k3/8/8/8/8/8/4P3/4K3 b - - 0 12", "Kd7 e4 Ke6 Kf2",
         "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 12\"]\n\n 12... Kd7 13. e4 Ke6 14. Kf2 *\n"},
        // The tag carries the clock the history began with.
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 5 30", "Ra8+ Kd7",
         "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/R3K3 w Q - 5 30\"]\n\n 30. Ra8+ Kd7 *\n"},
        {"7k/5K2/8/8/8/8/8/6Q1 w - - 0 1", "Qg6", "[SetUp \"1\"]\n[FEN \"7k/5K2/8/8/8/8/8/6Q1 w - - 0 1\"]\n\n 1. Qg6 1/2-1/2\n"},
    };
    for (const auto &c : cases) {
        if (c.setup == nullptr) ASSERT_EQ(startposition(position), 0);
        else setfen(c.setup);
        playline(c.moves);
        PositionSnapshot before = snapshot();
        Stacks held = stacks();
        Captured out = capture([] { EXPECT_EQ(printpgn(testsink(), position), 0); });
        EXPECT_EQ(out.out, c.out) << c.moves;
        EXPECT_EQ(out.err, "");
        EXPECT_EQ(comparesnapshots(before, snapshot()), "") << c.moves;
        expectsame(held, stacks());
    }
}

// What p prints is a game R reads back without a message, ending on the
// position p was given: the tags, the numbering after a FEN with Black to
// move, and the tool's end marks (check, mate, stalemate) included.
TEST(Printpgn, WhatItPrintsReadsBack) {
    const struct {
        const char *setup;  // null for the start position
        const char *moves;
    } cases[] = {
        {nullptr, "e4 e5 Nf3 Nc6 Bb5 a6"},
        {nullptr, "f3 e5 g4 Qh4"},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "a4 bxa3 O-O O-O-O"},
        {"4k3/8/8/8/8/8/4P3/4K3 b - - 0 12", "Kd7 e4 Ke6 Kf2"},
        {"8/2P5/8/8/8/8/5k2/K7 w - - 3 40", "c8=N Ke3"},
        {"7k/5K2/8/8/8/8/8/6Q1 w - - 0 1", "Qg6"},
    };
    for (const auto &c : cases) {
        if (c.setup == nullptr) ASSERT_EQ(startposition(position), 0);
        else setfen(c.setup);
        ASSERT_EQ(playline(c.moves), 0) << c.moves;
        char expected[FENSTRSIZE];
        makefenstr(position, expected);
        Captured printed = capture([] { EXPECT_EQ(printpgn(testsink(), position), 0); });
        ScanRun run = scantext(printed.out, VERBOSE_LEGAL | VERBOSE_WARNALL);
        EXPECT_EQ(run.rc, 0) << printed.out;
        EXPECT_EQ(warnings(run), std::vector<std::string>{}) << printed.out;
        char got[FENSTRSIZE];
        makefenstr(position, got);
        EXPECT_STREQ(got, expected) << printed.out;
    }
}

// The game is walked on a copy: the position printed from, and a second
// one beside it, stay as they were.
TEST(Printpgn, WalksACopy) {
    ASSERT_EQ(startposition(position), 0);
    playline("d4 d5 c4 e6");
    const Position whole = position;
    unmakemove(position);
    unmakemove(position);
    Stacks held = stacks();
    EXPECT_EQ(capturestdout([] { EXPECT_EQ(printpgn(testsink(), position), 0); }), "\n 1. d4 d5 *\n");
    expectsame(held, stacks());
    EXPECT_EQ(capturestdout([&] { EXPECT_EQ(printpgn(testsink(), whole), 0); }), "\n 1. d4 d5 2. c4 e6 *\n");
    EXPECT_EQ(position.omoves, 2u);
}

// The full history is printed whole.
TEST(Printpgn, PrintsAFullHistory) {
    ASSERT_EQ(startposition(position), 0);
    for (int i = 0; i < MAXHISTORY / 4; i++) playline("Nf3 Nf6 Ng1 Ng8");
    ASSERT_EQ(position.omoves, unsigned(MAXHISTORY));
    const std::string out = capturestdout([] { EXPECT_EQ(printpgn(testsink(), position), 0); });
    EXPECT_NE(out.find(" 512. Ng1 Ng8 *\n"), std::string::npos) << out.substr(out.size() - 40);
    EXPECT_EQ(position.omoves, unsigned(MAXHISTORY));
}

TEST(Isstartpos, OnlyTheExactStart) {
    const struct {
        const char *fen;
        int expected;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 17 1", 1},  // the clock is not looked at
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQk - 0 1", 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Qkq - 0 1", 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 2", 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKQBNR w - - 0 1", 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNR w KQkq - 0 1", 0},
    };
    for (const auto &c : cases) {
        std::string fen = c.fen;
        size_t blank = fen.find(' ');
        capture([&] {
            ASSERT_EQ(checkfen(testsink(), position, fen.substr(0, blank).c_str(), 1), 0);
            ASSERT_EQ(fentail(testsink(), position, fen.c_str() + blank, int(fen.size() - blank), 1), 0);
            finishsetup(testsink(), position);
        });
        EXPECT_EQ(isstartpos(position), c.expected) << c.fen;
    }
    ASSERT_EQ(startposition(position), 0);
    EXPECT_EQ(isstartpos(position), 1);
    playline("Nf3");
    EXPECT_EQ(isstartpos(position), 0);
    unmakemove(position);
    EXPECT_EQ(isstartpos(position), 1);
}

}  // namespace
