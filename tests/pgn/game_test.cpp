// The game parser through whole scans of small texts: headers, FEN and Result
// tags, move numbers, comments and variations, every warning and skip with
// its line number, the fatal errors, the echo and the compare of bit 16.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pgn/game.h"
#include "pgn/gameend.h"
#include "moves/san.h"
#include "pgn/reader.h"
#include "pgn/scan.h"
#include "pgn/stats.h"
#include "pgn/verbose.h"
#include "pgn/writer.h"
#include "pgnrun.h"
#include "support/testpos.h"

namespace {

using Lines = std::vector<std::string>;

// Shared by the FEN tag cases below, so that they differ in the quoting and number of tags and not
// in the value itself.
const char *const STARTFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Games and moves of the final report, or -1 when there is none.
void totals(const ScanRun &run, long *games, long *moves) {
    *games = *moves = -1;
    // The loop does not stop at a match, so with several report lines the last one counts. The -1
    // set above keeps a missing report apart from a report of 0 games, which several cases below
    // expect.
    for (const std::string &m : run.messages) {
        unsigned long g, n, l, b;
        // sscanf returns how many values it stored, so 4 means that the line fitted up to its
        // fourth number. Other messages stop earlier and are passed over.
        if (std::sscanf(m.c_str(), "Read %lu games with %lu moves, %lu lines, %lu bytes !", &g, &n, &l, &b) == 4) {
            *games = long(g);
            *moves = long(n);
        }
    }
}

// True when every line of part occurs in whole, in this order.
bool inorder(const Lines &whole, const Lines &part) {
    // i is both the count of lines of part found so far and the index of the next one wanted.
    // Taking the earliest match never spoils a later one, so one pass is enough. A line that part
    // holds twice must also occur twice in whole, and an empty part is always found.
    size_t i = 0;
    for (const std::string &w : whole)
        if (i < part.size() && w == part[i]) i++;
    return i == part.size();
}

// Knights out and back: n plies, one word each, each followed by sep.
std::string dance(int n, bool blackfirst = false, const char *sep = " ") {
    static const char *const white[] = {"Nf3", "Ng1"}, *const black[] = {"Nf6", "Ng8"};
    std::string s;
    for (int i = 0; i < n; i++) {
        // With White first an even i picks White. blackfirst turns the comparison round, so i = 0
        // then picks Black's Nf6.
        const char *const *side = (i % 2 == 0) != blackfirst ? white : black;
        // i / 2 is the same for two plies in a row, one of each side, and its parity switches
        // between out and back: i = 0 and 1 give Nf3 Nf6, i = 2 and 3 give Ng1 Ng8. After four
        // plies the pieces stand as they began, so the dance stays legal for every n.
        s += side[(i / 2) % 2];
        s += sep;
    }
    return s;
}

// One text and what the scan must say about it. The warnings are compared as a whole list, so an
// extra message fails a case just as a missing one does.
struct GameCase {
    const char *name;
    std::string text;
    Lines warnings;
    // moves counts plies. A game broken off by a fault in its text adds no moves, and counts as a
    // game when another header follows: the FEN tag without its string gives 2 games with 1 move,
    // the bad glyph in the last game 0 and 0. A game that ends at a word fitting no legal move
    // keeps the moves before it: e4 e5, then d4 of the next game, make 3.
    long games, moves;
};

TEST(PgnGame, WarningsSkipsAndTotals) {
    const std::string fen = STARTFEN;
    const GameCase cases[] = {
        {"move numbers for Black and result tokens as words",
         "1. e4 1... e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 $1 Nf6 $23 1/2-1/2\n",
         {},
         1,
         8},
        {"a number without its dot", "1 e4 e5 *\n", {"Missing '.' after move number in line 1 !"}, 1, 2},
        {"a number that is not the move number: said once, the text's numbering followed",
         "[Event \"a\"]\n2. e4 e5 3. Nf3 9. Nc6 *\n\n[Event \"b\"]\n1. d4 *\n",
         {"Read move number: 2, real move number: 1 in line 2 !"},
         2,
         5},
        {"a comment glued to a move ends the word",
         "[Event \"x\"]\n1. e4 e5 2. Nf3{good} Nc6 *\n",
         {},
         1,
         4},
        {"comments, variations and annotation glyphs",
         "1. e4 {best\nby test} (1. d4 d5 (1... Nf6 {a ) here}) 2. c4) e5 ; 2. xx\n% 2. yy\n2. Nf3 $14 *\n",
         {},
         1,
         3},
        {"a bad annotation glyph", "1. e4 $ e5 *\n", {"Illegal number in line 1 !", "--- Skipped to end of file from line 1 !"}, 0, 0},
        {"a comment open at the end of the file", "[Event \"x\"]\n1. e4 { open\n", {"Unexpected EOF inside block in line 2 !", "--- Skipped to end of file from line 2 !"}, 0, 0},
        {"a move that fits no legal move", "[Event \"x\"]\n1. e4 e5 2. Ke3 Nc6 *\n\n[Event \"y\"]\n1. d4 *\n", {"*** Warning: end = Ke3 in line 2 !", "--- Skipped to next header from line 2 to 4 !"}, 2, 3},
        {"stray text before the first header",
         "junk\n[Event \"x\"]\n1. e4 *\n",
         {"*** Warning: Illegal PGN syntax: junk in line 1 !", "--- Skipped to next header from line 1 to 2 !"},
         1,
         1},
        {"a lone result between games is no game", "1. e4 *\n1-0\n\n1. d4 *\n", {}, 2, 2},
        {"a lone ? or 1/2 still warns, and is no game either", "1. e4 *\n?\n1/2\n\n1. d4 *\n", {"*** Warning: Result = '?' in line 2 !", "*** Warning: end = 1/2 in line 3 !"}, 2, 2},
        {"a FEN tag with Black to move",
         "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\"]\n1... e5 2. Nf3 *\n",
         {},
         1,
         2},
        {"a FEN tag's move number that the text does not follow",
         "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 7\"]\n1... e5 *\n",
         {"Read move number: 1, real move number: 7 in line 2 !"},
         1,
         1},
        {"a second FEN tag", "[FEN \"" + fen + "\"]\n[FEN \"" + fen + "\"]\n1. e4 *\n", {"Multiple FEN tags in PGN header in line 2 !", "--- Skipped to end of file from line 2 !"}, 0, 0},
        {"a FEN tag without its string", "[FEN " + fen + "]\n1. e4 *\n\n[Event \"y\"]\n1. d4 *\n", {"Missing start of string in FEN tag in line 1 !", "--- Skipped to next header from line 1 to 4 !"}, 2, 1},
        {"a FEN tag with an open string", "[FEN \"" + fen + "]\n1. e4 *\n", {"*** Warning: No end of string found in line 1 !", "Missing end of string in FEN tag in line 1 !", "--- Skipped to end of file from line 1 !"}, 0, 0},
        {"a FEN value of 512 characters", "[FEN \"" + std::string(512, '8') + "\"]\n1. e4 *\n", {"Missing end of string in FEN tag in line 1 !", "--- Skipped to end of file from line 1 !"}, 0, 0},
        {"a Result tag without its string", "[Result 1-0]\n1. e4 *\n", {"Missing start of string in result tag in line 1 !", "--- Skipped to end of file from line 1 !"}, 0, 0},
        {"a Result tag with an open string", "[Result \"1-0]\n1. e4 *\n", {"*** Warning: No end of string found in line 1 !", "Missing end of string in result tag in line 1 !", "--- Skipped to end of file from line 1 !"}, 0, 0},
        {"two Result tags: the second counts", "[Result \"1-0\"]\n[Result \"0-1\"]\n1. e4 0-1\n", {"*** Warning: Got more than one result tag in line 2 !"}, 1, 1},
        {"a Result tag that is no result", "[Result \"1:0\"]\n1. e4 *\n", {"*** Warning: Illegal result tag = 1:0 in line 1 !"}, 1, 1},
        {"a long Result tag value is cut to 31 characters",
         "[Result \"" + std::string(40, 'r') + "\"]\n1. e4 *\n",
         {"*** Warning: Illegal result tag = " + std::string(31, 'r') + " in line 1 !"},
         1,
         1},
        {"a tag line at the end of the file", "[Event \"x\"]\n1. e4 *\n\n[Event \"y\"]\n", {"Premature EOF found in line 4 !"}, 1, 1},
        {"a tag line without terminator at the end of the file", "[Event \"x\"]\n1. e4 *\n\n[Event \"y\"]", {"Premature EOF found in line 4 !"}, 1, 1},
    };
    for (const GameCase &k : cases) {
        ScanRun run = scantext(k.text, 0);
        // The return code stays 0 even when a game is given up, so faults of the text show in the
        // messages and totals alone. EXPECT lets the remaining cases run, and the name tells which
        // one failed.
        EXPECT_EQ(run.rc, 0) << k.name;
        EXPECT_EQ(warnings(run), k.warnings) << k.name;
        long games, moves;
        totals(run, &games, &moves);
        EXPECT_EQ(games, k.games) << k.name;
        EXPECT_EQ(moves, k.moves) << k.name;
    }
}

// A word whose only candidate is illegal names no move and ends the move
// text, whether makemove judges it (the default) or the parser does (bit 16
// needs our text before the move); with a second candidate it is a move.
TEST(PgnGame, AnIllegalSingleCandidateIsNoMove) {
    // After Bb4 the knight on c3 is pinned against the king on e1, since d3 has emptied d2. Nd5
    // has that knight as its one candidate and fails, while Ne2 can still be played by the knight
    // from g1. In the last game a3 does nothing against the check from h4.
    const std::string text =
        "[Event \"pinned knight\"]\n1. e4 e5 2. Nc3 Nc6 3. d3 Bb4 4. Nd5 Nf6 *\n\n[Event \"y\"]\n1. d4 *\n\n"
        "[Event \"two knights\"]\n1. e4 e5 2. Nc3 Nc6 3. d3 Bb4 4. Ne2 *\n\n"
        "[Event \"in check\"]\n1. e4 e5 2. f3 Qh4+ 3. a3 *\n";
    const Lines expected = {"*** Warning: end = Nd5 in line 2 !", "--- Skipped to next header from line 2 to 4 !",
                            "*** Warning: end = a3 in line 11 !", "--- Skipped to end of file from line 11 !"};
    // One expected list serves both passes, so the moves have to be written as the program itself
    // would write them. Qh4 without its + would bring a notation warning under VERBOSE_CHECK.
    for (uint32_t verbose : {0u, VERBOSE_CHECK}) {
        ScanRun run = scantext(text, verbose);
        EXPECT_EQ(run.rc, 0) << verbose;
        EXPECT_EQ(warnings(run), expected) << verbose;
        long games, moves;
        totals(run, &games, &moves);
        EXPECT_EQ(games, 4) << verbose;
        // 6 + 1 + 7 + 4: both broken games keep the moves played before the refused word.
        EXPECT_EQ(moves, 18) << verbose;
    }
}

TEST(PgnGame, FenTagIsAnnouncedAndABadPlacementSkipsOnlyItsGame) {
    ScanRun run = scantext(
        "[FEN \"rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n1. e4 *\n\n[Event \"next\"]\n1. d4 d5 *\n",
        0);
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(run.out, "Got FEN tag <rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1> !\n");
    // inorder allows further warnings around these two; what counts is that the bad field is
    // reported before the skip.
    EXPECT_TRUE(inorder(warnings(run), {"Illegal first FEN field <rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR> in "
                                        "line 1 !",
                                        "--- Skipped to next header from line 1 to 4 !"}));
    long games, moves;
    totals(run, &games, &moves);
    EXPECT_EQ(games, 2);
    // Both moves are d4 d5 of the second game; the e4 behind the bad tag is not counted.
    EXPECT_EQ(moves, 2);

    // As the last game of a file it leaves a sound position behind.
    run = scantext("[FEN \"rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n1. e4 *\n", 0);
    EXPECT_EQ(run.rc, 0);
    // The check runs while stdout is captured, so this asks for two things: no faults in the
    // position, and nothing printed while looking for them.
    EXPECT_EQ(capturestdout([] { EXPECT_EQ(checkposition(position).faults, 0u); }), "");
    // The starting position has 20 legal moves, 16 by pawns and 4 by knights.
    EXPECT_EQ(movesof().moves, 20u);
}

// Each case ends in a sound game of two moves, so the totals show whether the scan found its way
// back. The unclosed comment gives 3 games with 4 moves: the broken game counts, its e4 does not,
// and the two sound games add 2 each.
TEST(PgnGame, NoFaultEndsTheScan) {
    struct Case {
        const char *name;
        std::string text;
        Lines warnings;
        long games, moves;
    };
    std::string eightylines;
    for (int i = 0; i < 80; i++) eightylines += "c\n";
    const std::string good = "\n[Event \"good\"]\n1. d4 d5 *\n";
    const Case cases[] = {
        {"a FEN tag without a side to move", "[FEN \"8/8/8/8/8/8/8/K6k\"]\n[Site \"s\"]\n\n1. e4 *\n" + good, {"Error number 1 in fentail !", "Error in move 0, line 1, byte 27 !", "--- Skipped to next header from line 1 to 6 !"}, 2, 2},
        {"castling rights the board contradicts are dropped", "[FEN \"4k3/8/8/8/8/8/8/4K2R w Kq - 0 1\"]\n1. Kd2 *\n" + good, {"Inconsistent black long castling flag !"}, 2, 3},
        {"a comment over eighty lines", "[Event \"x\"]\n1. e4 {\n" + eightylines + "} e5 *\n" + good, {}, 2, 4},
        {"an unclosed comment before two games", "[Event \"x\"]\n1. e4 { never closed\n" + good + good, {"Block to '}' starting in line 2 not closed before the tag in line 4 !"}, 3, 4},
        {"an illegal move before evaluation comments",
         "[Event \"x\"]\n1. e4 {[%eval 0.1]} d5 {[%eval 0.2]} 2. Bb5+ {[%eval 0.3]} f6 {[%eval 0.4]}\n"
         "{[%eval 0.5]}\n3. d4 {[%eval 0.6]} *\n" +
             good,
         {"*** Warning: No result in game 1 before line 2 !", "*** Warning: end = f6 in line 2 !",
          "--- Skipped to next header from line 2 to 6 !"},
         2,
         5},
        {"two FEN tags",
         "[FEN \"8/8/8/8/8/8/8/K6k w - - 0 1\"]\n[FEN \"8/8/8/8/8/8/8/K6k w - - 0 1\"]\n"
         "[Site \"s\"]\n\n1. Kb1 *\n" +
             good,
         {"Multiple FEN tags in PGN header in line 2 !", "--- Skipped to next header from line 2 to 7 !"},
         2,
         2},
        {"a FEN value past its buffer", "[FEN \"" + std::string(600, 'x') + "\"]\n[Site \"s\"]\n\n1. e4 *\n" + good, {"Missing end of string in FEN tag in line 1 !", "--- Skipped to next header from line 1 to 6 !"}, 2, 2},
        {"a Result tag without quotes", "[Result 1-0]\n[Site \"s\"]\n\n1. e4 *\n" + good, {"Missing start of string in result tag in line 1 !", "--- Skipped to next header from line 1 to 6 !"}, 2, 2},
        {"a tag whose name only begins with Result", "[ResultDetail \"mate\"]\n\n1. e4 *\n" + good, {}, 2, 3},
    };
    for (const Case &k : cases) {
        // VERBOSE_WARNALL adds the "No result in game" line to the case of the illegal f6, where
        // it comes before the warning about the word itself.
        ScanRun run = scantext(k.text, VERBOSE_PROGRESS | VERBOSE_WARNALL);
        EXPECT_EQ(run.rc, 0) << k.name;
        EXPECT_EQ(warnings(run), k.warnings) << k.name;
        long games = 0, moves = 0;
        totals(run, &games, &moves);
        EXPECT_EQ(games, k.games) << k.name;
        EXPECT_EQ(moves, k.moves) << k.name;
    }
}

TEST(PgnGame, EchoShowsHeaderMovesAndResult) {
    // The odd spacing is deliberate: the echo brings the tag down to one blank before its value
    // and puts one after each move number.
    ScanRun run = scantext("[Event \"x\"]\n[Result   \"1-0\"]\n\n1.e4 e5 2.Nf3 1-0\n", VERBOSE_ECHO);
    EXPECT_EQ(run.out, "\n[Event \"x\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 1-0\n");

    // A game without tags starts the echo the same way; a result that does
    // not fit goes to a line of its own.
    run = scantext(dance(16) + "1-0\n", VERBOSE_ECHO);
    EXPECT_EQ(run.out,
              "\n\n1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3 Nf6 6. Ng1 Ng8 7. Nf3 Nf6\n"
              "8. Ng1 Ng8 1-0\n");
    // Seven full moves of 10 characters and 6 blanks between them make 76 columns. A blank and the
    // 7 characters of 1/2-1/2 would make 84, so the result moves down.
    run = scantext(dance(14) + "1/2-1/2\n", VERBOSE_ECHO);
    EXPECT_EQ(run.out,
              "\n\n1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3 Nf6 6. Ng1 Ng8 7. Nf3 Nf6\n"
              "1/2-1/2\n");

    // A move that would make the line exactly 79 wide starts the next one.
    const std::string fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 7";
    // The FEN announcement goes to the same output as the echo, so it appears between the tag and
    // the blank line before the moves.
    run = scantext("[FEN \"" + fen + "\"]\n" + dance(14) + "*\n", VERBOSE_ECHO);
    EXPECT_EQ(run.out, "\n[FEN \"" + fen + "\"]\nGot FEN tag <" + fen +
                           "> !\n\n7. Nf3 Nf6 8. Ng1 Ng8 9. Nf3 Nf6 10. Ng1 Ng8 11. Nf3 Nf6 12. Ng1 Ng8 13. Nf3\nNf6 *\n");
}

TEST(PgnGame, EchoLinesStayWithin79Columns) {
    // Starting at move 95 takes the numbers from two digits to three within the text, so the width
    // of a numbered move changes on the way. One word per input line shows that the echo sets its
    // own line breaks.
    ScanRun run = scantext(
        "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 95\"]\n" + dance(400, true, "\n") + "*\n", VERBOSE_ECHO);
    size_t widest = 0, start = 0;
    int lines = 0;
    while (start < run.out.size()) {
        size_t end = run.out.find('\n', start);
        widest = std::max(widest, end - start);
        start = end + 1;
        lines++;
    }
    EXPECT_LE(widest, 79u);
    // The lower bound catches an echo that breaks its lines too early, which the upper bound alone
    // would let pass.
    EXPECT_GE(widest, 75u);
    // 400 moves with their numbers and blanks come to about 2600 characters, or some 33 lines of
    // 79 columns.
    EXPECT_GT(lines, 20);
    // Black's first move has no number; White's then have theirs.
    EXPECT_NE(run.out.find("\n\nNf6 96. Nf3 Ng8 97. Ng1"), std::string::npos);
}

TEST(PgnGame, CompareWithOwnNotation) {
    // Fool's mate: the mate mark is missing and so is the check mark of the
    // second game; the stalemate mark is not needed.
    ScanRun run = scantext(
        "1. f3 e5 2. g4 Qh4 0-1\n\n"
        "[FEN \"7k/8/8/5Q2/8/8/8/K7 w - - 0 1\"]\n1. Qf7 1/2-1/2\n\n"
        "1. e4 f6 2. Qh5 *\n\n"
        "1. e2e4 e5 1-0\n",
        VERBOSE_CHECK);
    EXPECT_EQ(warnings(run), (Lines{"", "*** Warning Qh4 != Qh4# in line 1 !", "", "*** Warning Qh5 != Qh5+ in line 6 !",
                                    "", "*** Warning e2e4 != e4 in line 8 !"}));
}

TEST(PgnGame, GamesBeyondTheHistoryAreGivenUp) {
    // A knight dance of 1100 plies cannot be followed: the history holds 1024
    // moves and every check makes one more on top. The skip over the other
    // 76 lines of the game is not held to the block limit.
    const std::string text = "[Event \"long\"]\n" + dance(1100, false, "\n") + "*\n\n[Event \"next\"]\n1. e4 *\n";
    // The second pass switches on the echo, the legal counts, the comparison and the statistics
    // together, so the limit is also met with this work done at each move.
    for (uint32_t verbose : {0u, VERBOSE_ECHO | VERBOSE_LEGAL | VERBOSE_CHECK | VERBOSE_STATS}) {
        ScanRun run = scantext(text, verbose);
        EXPECT_EQ(run.rc, 0);
        EXPECT_TRUE(inorder(run.messages, {"*** Warning: Game with more than 1023 moves in line 1025 !",
                                           "--- Skipped to next header from line 1025 to 1104 !",
                                           "Read 2 games with 1 moves, 1105 lines, " + std::to_string(text.size()) +
                                               " bytes !"}))
            << verbose;
    }
}

}  // namespace
