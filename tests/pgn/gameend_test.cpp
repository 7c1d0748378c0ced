// The end of a game: the end token against the Result tag, the result
// against mate and stalemate on the board, the tallies, the histogram and
// maxima, and the two services of the replay (legal counts, move statistics).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "moves/moves.h"
#include "moves/san.h"
#include "pgn/game.h"
#include "pgn/gameend.h"
#include "pgn/gamechecker.h"
#include "pgn/reader.h"
#include "pgn/scan.h"
#include "pgn/stats.h"
#include "pgn/verbose.h"
#include "pgn/writer.h"
#include "pgnrun.h"
#include "support/playtext.h"
#include "support/testpos.h"

namespace {

using Lines = std::vector<std::string>;
using Counter = uint64_t PgnStats::*;

// A counter held as a pointer to member lets one loop read the same field from two PgnStats values
// and report it by name.
struct Named {
    const char *name;
    Counter counter;
};

// The order of this table is the order in which raised returns its names, so expected lists must
// follow it: the result first, then the mate or stalemate.
const Named RESULTCOUNTERS[] = {
    {"white", &PgnStats::whitewon},
    {"draw", &PgnStats::drawn},
    {"black", &PgnStats::blackwon},
    {"unknown", &PgnStats::unknownresult},
    {"illegal", &PgnStats::illegalresult},
    {"conflicting", &PgnStats::conflicting},
    {"white mated", &PgnStats::whitemated},
    {"white stalemated", &PgnStats::whitestalemated},
    {"black mated", &PgnStats::blackmated},
    {"black stalemated", &PgnStats::blackstalemated},
};

// The names of the game counters that a scan raised, each by one.
Lines raised(const PgnStats &before, const PgnStats &after) {
    // The difference against a copy taken earlier is needed because the checker shared by the
    // tests keeps its counts from one scan to the next. A counter that rose by two gives its name
    // twice, so counting a game double fails the comparison.
    Lines names;
    for (const Named &n : RESULTCOUNTERS) {
        uint32_t d = after.*n.counter - before.*n.counter;
        for (uint32_t i = 0; i < d; i++) names.push_back(n.name);
    }
    return names;
}

struct ResultCase {
    const char *tag;  // Result tag value, nullptr for a header without one
    const char *end;  // end token, "" for none
    uint32_t verbose;
    Lines warnings;
    // The one counter the game may raise. It is compared as a list of one name, so any other
    // counter of the table that moves fails the case too.
    const char *tally;
};

TEST(PgnGameEnd, EndTokenAgainstResultTag) {
    // A definite result on one side beats * or ? on the other, and two different definite results
    // are tallied as conflicting. The short form 1/2 counts as a draw when it ends the game, but
    // as a tag it is illegal and the end token decides. With neither tag nor token the game is
    // tallied as illegal, with a ? tag alone as unknown.
    const ResultCase cases[] = {
        {"1-0", "1-0", 0, {}, "white"},
        {"1-0", "0-1", 0, {"*** Warning: Result tag: 1-0 != end tag: 0-1 in line 2 !"}, "conflicting"},
        {"*", "1-0", 0, {"*** Warning: Result tag: * != end tag: 1-0 in line 2 !"}, "white"},
        {"1-0", "*", 0, {"*** Warning: Result tag: 1-0 != end tag: * in line 2 !"}, "white"},
        {"*", "*", 0, {}, "unknown"},
        {"*", "*", VERBOSE_STAR, {"*** Warning: Result = '*' in line 2 !"}, "unknown"},
        {"?", "1-0", 0, {}, "white"},
        {nullptr, "1/2", 0, {"*** Warning: end = 1/2 in line 2 !"}, "draw"},
        {"1/2-1/2", "1/2", 0, {"*** Warning: end = 1/2 in line 2 !"}, "draw"},
        {"1/2", "1/2-1/2", 0, {"*** Warning: Illegal result tag = 1/2 in line 1 !"}, "draw"},
        {nullptr, "?", 0, {"*** Warning: Result = '?' in line 2 !"}, "unknown"},
        {"0-1", "?", 0, {"*** Warning: Result = '?' in line 2 !"}, "black"},
        {"1-0", "", 0, {}, "white"},
        {"1-0", "", VERBOSE_WARNALL, {"*** Warning: No end result in game 1 before line 2 !"}, "white"},
        {"?", "", 0, {}, "unknown"},
        {"?", "", VERBOSE_WARNALL, {"*** Warning: No result in game 1 before line 2 !"}, "unknown"},
        {nullptr, "", 0, {}, "illegal"},
        {nullptr, "", VERBOSE_WARNALL, {"*** Warning: No result in game 1 before line 2 !"}, "illegal"},
    };
    for (const ResultCase &k : cases) {
        std::string text = k.tag ? std::string("[Result \"") + k.tag + "\"]\n" : "[Event \"x\"]\n";
        text += std::string("1. e4 e5 ") + k.end + "\n";
        // Copied right before the scan, so that the difference taken below belongs to this one
        // game.
        PgnStats before = testchecker().stats;
        ScanRun run = scantext(text, k.verbose);
        std::string name = std::string(k.tag ? k.tag : "none") + " / " + k.end + " / " + std::to_string(k.verbose);
        EXPECT_EQ(warnings(run), k.warnings) << name;
        EXPECT_EQ(raised(before, testchecker().stats), Lines{k.tally}) << name;
    }
}

TEST(PgnGameEnd, GameNumbersInWarningsCountTheGameBeingRead) {
    ScanRun run = scantext("1. d4 *\n\n[Event \"x\"]\n1. e4 e5\n\n[Event \"y\"]\n1. c4 *\n", VERBOSE_WARNALL);
    EXPECT_EQ(warnings(run), Lines{"*** Warning: No result in game 2 before line 6 !"});
}

TEST(PgnGameEnd, ResultEcho) {
    struct Case {
        const char *text;
        const char *out;
    };
    // Without an end token, or with ?, the echo closes the game with the result of the tag. When
    // there is no tag either, the line ends after the last move. A result without moves is echoed
    // as it stands.
    const Case cases[] = {
        {"[Result \"1-0\"]\n1. e4 e5\n", "\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n"},
        {"[Result \"0-1\"]\n1. e4 e5 ?\n", "\n[Result \"0-1\"]\n\n1. e4 e5 0-1\n"},
        {"[Event \"x\"]\n1. e4 e5 ?\n", "\n[Event \"x\"]\n\n1. e4 e5\n"},
        {"[Event \"x\"]\n1. e4 e5\n", "\n[Event \"x\"]\n\n1. e4 e5\n"},
        {"[Event \"x\"]\n1/2\n", "\n[Event \"x\"]\n\n1/2\n"},
    };
    for (const Case &k : cases) EXPECT_EQ(scantext(k.text, VERBOSE_ECHO).out, k.out) << k.text;
}

TEST(PgnGameEnd, LoneResultIsNoGameAndLeavesNoCount) {
    PgnStats before = testchecker().stats;
    ScanRun run = scantext("1-0\n\n1. e4 *\n", VERBOSE_LEGAL);
    EXPECT_EQ(warnings(run), Lines{});
    EXPECT_TRUE(std::find(run.messages.begin(), run.messages.end(), "Read 1 games with 1 moves, 3 lines, 13 bytes !") !=
                run.messages.end());
    // The start position of the lone result is taken back: e4's game alone.
    EXPECT_TRUE(std::find(run.messages.begin(), run.messages.end(), "Got 40 legal moves in 2 positons !") !=
                run.messages.end());
    // The one tally comes from the * of the second game; the lone 1-0 does not count as a win for
    // White.
    EXPECT_EQ(raised(before, testchecker().stats), Lines{"unknown"});
}

struct BoardCase {
    std::string text;
    uint32_t verbose;
    Lines warnings;
    // The result tally comes first and the state of the board second, in the order of
    // RESULTCOUNTERS.
    Lines tallies;
};

TEST(PgnGameEnd, ResultAgainstMateAndStalemate) {
    const std::string fool = "1. f3 e5 2. g4 Qh4# ";
    const std::string scholar = "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# ";
    const std::string blackstale = "[FEN \"7k/8/8/5Q2/8/8/8/K7 w - - 0 1\"]\n1. Qf7 ";
    const std::string whitestale = "[FEN \"k7/8/8/8/6q1/8/8/7K b - - 0 1\"]\n1... Qg3 ";
    // Both bits are needed for a warning about the board. VERBOSE_LEGAL alone still tallies the
    // mate but prints nothing, and VERBOSE_WARNALL alone does not notice it, as the two cases with
    // a single bit show.
    const uint32_t board = VERBOSE_LEGAL | VERBOSE_WARNALL;
    // The numbers in the warnings stand for the result of the game: 1 for 1-0, 2 for a draw, 3 for
    // 0-1, 4 for * and 0 when there is none.
    const BoardCase cases[] = {
        {fool + "0-1", board, {}, {"black", "white mated"}},
        {fool + "1-0", board, {"*** Warning: Result=1 differs from real result = white mated in line 1 !"}, {"white", "white mated"}},
        {fool + "*", board, {"*** Warning: Real result: white mated is known, but result=4 in line 1 !"}, {"unknown", "white mated"}},
        {fool + "1-0", VERBOSE_LEGAL, {}, {"white", "white mated"}},
        {fool + "1-0", VERBOSE_WARNALL, {}, {"white"}},
        {scholar + "1-0", board, {}, {"white", "black mated"}},
        {scholar + "1/2-1/2", board, {"*** Warning: Result=2 differs from real result = black mated in line 1 !"}, {"draw", "black mated"}},
        {scholar + "*", board, {"*** Warning: Real result: black mated is known, but result=4 in line 1 !"}, {"unknown", "black mated"}},
        {blackstale + "1/2-1/2", board, {}, {"draw", "black stalemated"}},
        {blackstale + "1-0", board, {"*** Warning: Result=1 differs from real result = stalemate in line 2 !"}, {"white", "black stalemated"}},
        {blackstale, board, {"*** Warning: No result in game 1 before line 2 !", "*** Warning: Real result: stalemate is known, but result=0 in line 2 !"}, {"illegal", "black stalemated"}},
        {whitestale + "1/2-1/2", board, {}, {"draw", "white stalemated"}},
        {whitestale + "0-1", board, {"*** Warning: Result=3 differs from real result = stalemate in line 2 !"}, {"black", "white stalemated"}},
    };
    for (const BoardCase &k : cases) {
        PgnStats before = testchecker().stats;
        ScanRun run = scantext(k.text + "\n", k.verbose);
        EXPECT_EQ(warnings(run), k.warnings) << k.text << " / " << k.verbose;
        EXPECT_EQ(raised(before, testchecker().stats), k.tallies) << k.text << " / " << k.verbose;
    }
}

std::string knightdance(int plies) {
    static const char *const words[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    std::string s;
    // One word per line ties the line numbers to the plies, and the move numbers are left out.
    // Four words bring the knights home, so every length is legal.
    for (int i = 0; i < plies; i++) s += std::string(words[i % 4]) + "\n";
    return s;
}

TEST(PgnGameEnd, HistogramCountsEveryLengthUpTo1023) {
    // A checker of its own starts with an empty histogram, so the counts below can be compared
    // directly instead of as differences.
    TestChecker c;
    ScanRun run = scantext(c, "[Event \"empty\"]\n*\n\n" + knightdance(1022) + "*\n\n" + knightdance(1023) + "*\n\n" +
                               knightdance(3) + "*\n\n" + knightdance(3) + "*\n",
                           0);
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(warnings(run), Lines{"*** Warning: Read game with no moves in line 2 !"});
    EXPECT_EQ(c.stats.histogram[0], 1u);
    EXPECT_EQ(c.stats.histogram[3], 2u);
    EXPECT_EQ(c.stats.histogram[1022], 1u);
    EXPECT_EQ(c.stats.histogram[1023], 1u);
    // The longest game is the first to reach the maximum, at its end token.
    EXPECT_TRUE(std::find(run.messages.begin(), run.messages.end(), "Got max. 1023 moves in game 3 before line 2051 !") !=
                run.messages.end());
}

TEST(PgnGameEnd, CountLegalKeepsTheFirstMaximum) {
    // The positions are played on the tests' one and copied into the checker.
    TestChecker c;
    // Four games are finished, so the one being read is the fifth; maxlegalgame below must
    // therefore be 5.
    c.totals.games = 4;
    c.reader.line = 17;
    setfen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    c.pos = position;
    EXPECT_EQ(countlegal(c, 0), 20);
    playline("e4 e5");
    c.pos = position;
    c.reader.line = 18;
    // The 29 moves are 14 by the pawns, 5 by the knights, 5 by the bishop, 4 by the queen and 1 by
    // the king. After Nf3 Black has just as many, which gives the tie this test needs.
    EXPECT_EQ(countlegal(c, 2), 29);
    playline("Nf3");
    c.pos = position;
    EXPECT_EQ(countlegal(c, 3), 29);
    // 20 + 29 + 29 over the three positions.
    EXPECT_EQ(c.totals.legalmoves, 78u);
    EXPECT_EQ(c.totals.positions, 3u);
    EXPECT_EQ(c.totals.maxlegal, 29u);
    // The third call reaches 29 as well but must not replace the entry, so the move stays 2 and
    // does not become 3.
    EXPECT_EQ(c.totals.maxlegalmove, 2u);
    EXPECT_EQ(c.totals.maxlegalgame, 5u);
    EXPECT_EQ(c.totals.maxlegalline, 18u);
}

const Named MOVECOUNTERS[] = {
    {"pawn", &PgnStats::pawnmoves},
    {"knight", &PgnStats::knightmoves},
    {"bishop", &PgnStats::bishopmoves},
    {"rook", &PgnStats::rookmoves},
    {"queen", &PgnStats::queenmoves},
    {"king", &PgnStats::kingmoves},
    {"check", &PgnStats::checkmoves},
    {"mate", &PgnStats::matemoves},
    {"stalemate", &PgnStats::stalematemoves},
    {"hit", &PgnStats::hitmoves},
    {"ep", &PgnStats::epmoves},
    {"two", &PgnStats::pawntwomoves},
    {"short", &PgnStats::shortcastlings},
    {"long", &PgnStats::longcastlings},
    {"=Q", &PgnStats::promqueen},
    {"=R", &PgnStats::promrook},
    {"=B", &PgnStats::prombishop},
    {"=N", &PgnStats::promknight},
};

TEST(PgnGameEnd, MoveStatisticsByKind) {
    struct Case {
        const char *fen;
        const char *before;  // moves played first
        const char *move;
        // May be given in any order, because the expected list is rebuilt in the order of
        // MOVECOUNTERS before it is compared.
        Lines counters;
    };
    const char *start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const char *castle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char *promote = "4k3/P7/8/8/8/8/8/4K3 w - - 0 1";
    // One move can raise several counters. Castling counts for rook and king besides its own kind,
    // en passant is also a hit, and a mating capture counts as check, mate and hit. A promotion
    // counts as a pawn move, with check added for the queen and rook that attack e8 from a8.
    const Case cases[] = {
        {start, "", "Nf3", {"knight"}},
        {start, "", "e3", {"pawn"}},
        {start, "", "e4", {"pawn", "two"}},
        {start, "e4 d5", "exd5", {"pawn", "hit"}},
        {start, "e4 e5 Bc4 Nc6 Qh5 Nf6", "Qxf7", {"queen", "check", "mate", "hit"}},
        {start, "e4 e5 Bc4 Nc6", "Bxf7", {"bishop", "check", "hit"}},
        {castle, "", "O-O", {"rook", "king", "short"}},
        {castle, "", "O-O-O", {"rook", "king", "long"}},
        {castle, "", "Kd1", {"king"}},
        {castle, "", "Rxa8", {"rook", "check", "hit"}},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "", "exd6", {"pawn", "hit", "ep"}},
        {promote, "", "a8=Q", {"pawn", "check", "=Q"}},
        {promote, "", "a8=R", {"pawn", "check", "=R"}},
        {promote, "", "a8=B", {"pawn", "=B"}},
        {promote, "", "a8=N", {"pawn", "=N"}},
        {"7k/8/8/5Q2/8/8/8/K7 w - - 0 1", "", "Qf7", {"queen", "stalemate"}},
    };
    for (const Case &k : cases) {
        setfen(k.fen);
        playline(k.before);
        unsigned index = 0;
        ASSERT_EQ(parsemove(position, movesof(), k.move, &index), 0) << k.move;
        // Taken from the list before the move is played, because movestats wants the move together
        // with the position that follows it.
        Move m = movesof().move[index];
        ASSERT_EQ(playmove(position, movesof(), index), 0) << k.move;
        // Copied after the move has been played, so the differences show what movestats adds and
        // nothing from setting up the position.
        PgnStats before = testchecker().stats;
        // The count of replies goes in along with the move. Qxf7 and Qf7 both leave none, the
        // first with check and so mate, the second without and so stalemate.
        movestats(position, testchecker().stats, m, countlegal(testchecker(), 1));
        Lines got;
        for (const Named &n : MOVECOUNTERS)
            for (uint32_t i = 0; i < testchecker().stats.*n.counter - before.*n.counter; i++) got.push_back(n.name);
        // Names are matched by their exact text, so a name used in a case must be spelled as in
        // MOVECOUNTERS to take part in the comparison.
        Lines want;
        for (const Named &n : MOVECOUNTERS)
            for (const std::string &c : k.counters)
                if (c == n.name) want.push_back(c);
        EXPECT_EQ(got, want) << k.move;
    }
}

}  // namespace
