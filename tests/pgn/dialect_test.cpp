// The forms of PGN that annotated files use, and checked variations: each
// case is followed by a control game, so a case that swallowed or split a
// game shows in the totals, with the warnings it must (or must not) give.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pgn/verbose.h"
#include "pgnrun.h"

namespace {

using Lines = std::vector<std::string>;

// Games and moves of the final report, or -1 when there is none.
void totals(const ScanRun &run, long *games, long *moves) {
    *games = *moves = -1;
    for (const std::string &m : run.messages) {
        unsigned long g, n, l, b;
        if (std::sscanf(m.c_str(), "Read %lu games with %lu moves, %lu lines, %lu bytes !", &g, &n, &l, &b) == 4) {
            *games = long(g);
            *moves = long(n);
        }
    }
}

// The control game: three plies that only a sound reader gets to.
const std::string CONTROL = "\n[Event \"control\"]\n\n1. d4 d5 2. c4 1-0\n";

struct DialectCase {
    const char *name;
    std::string text;  // the game before the control game
    Lines warnings;
    long games, moves;  // with the control game's
};

void runcases(const DialectCase *cases, size_t n, uint32_t verbose) {
    for (size_t k = 0; k < n; k++) {
        const DialectCase &c = cases[k];
        ScanRun run = scantext(c.text + CONTROL, verbose);
        EXPECT_EQ(warnings(run), c.warnings) << c.name;
        long games = 0, moves = 0;
        totals(run, &games, &moves);
        EXPECT_EQ(games, c.games) << c.name;
        EXPECT_EQ(moves, c.moves) << c.name;
    }
}

const char *const MATE = "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7#";  // 7 plies

TEST(PgnDialect, ValidFormsAreRead) {
    const std::string mate = MATE;
    const DialectCase cases[] = {
        {"comment glued to a move", "1. e4{best} e5 *\n", {}, 2, 5},
        {"variation glued to a move", "1. e4 e5(1... c5) 2. Nf3 *\n", {}, 2, 6},
        {"NAG glued to a move", "1. e4$1 e5$2 *\n", {}, 2, 5},
        {"rest-of-line comment glued", "1. e4 e5;note\n2. Nf3 *\n", {}, 2, 6},
        {"result glued to a mate", mate + "1-0\n", {}, 2, 10},
        {"comment and result glued to a mate", mate + "{mate}1-0\n", {}, 2, 10},
        {"dots standing alone for Black", "1. e4 {c} 1. ... e5 2. Nf3 *\n", {}, 2, 6},
        {"dots glued for Black", "1. e4 {c} 1...e5 *\n", {}, 2, 5},
        {"suffix glyphs alone", "1. e4 ! e5 ?! 2. Nf3 !! Nc6 ? *\n", {}, 2, 7},
        {"evaluation glyphs alone", "1. e4 += e5 = 2. Nf3 +/- Nc6 \xC2\xB1 3. Bb5 \xE2\x88\x9E *\n", {}, 2, 8},
        {"evaluation glyphs glued", "1. e4 e5 2. Nf3 Nc6 3. Bb5+- a6-+ 4. Ba4+/- *\n", {}, 2, 10},
        {"a byte-order mark inside the file", "1. e4 *\n\n\xEF\xBB\xBF[Event \"b\"]\n1. d4 *\n", {}, 3, 5},
        {"form feed and vertical tab as blanks", "1. e4\fe5\v2. Nf3 *\n", {}, 2, 6},
        {"a comment holding tag lines", "1. e4 {see\n\n[Event \"x\"]\n[Site \"y\"]\n} e5 *\n", {}, 2, 5},
        {"a comment holding a game's header and moves", "1. e4 {\n[Event \"x\"]\n\n1. d4 d5 } e5 *\n", {}, 2, 5},
        {"a '?' after a move is a glyph, last in its line the result", "1. e4 ? e5 ?\n", {"*** Warning: Result = '?' in line 1 !"}, 2, 5},
        {"escape lines between tags, before and inside the move text",
         "%a\n[Event \"a\"]\n%b [Event \"x\"]\n[Site \"b\"]\n%c\n1. e4 (1. d4\n%d 1... Qxh8\n1... d5) e5\n%e *\n*\n", {}, 2, 5},
    };
    runcases(cases, sizeof cases / sizeof cases[0], VERBOSE_LEGAL | VERBOSE_WARNALL);
}

TEST(PgnDialect, FaultsCostTheirGameOnly) {
    const DialectCase cases[] = {
        // After a fault the skip ends at the game's end, so tagless games
        // behind it are read.
        {"tagless games after a fault",
         "1. e4 e5 2. Ke3 *\n\n1. d4 *\n\n1. c4 *\n",
         {"*** Warning: No result in game 1 before line 1 !", "*** Warning: end = Ke3 in line 1 !",
          "--- Skipped to next game from line 1 to 3 !"},
         4,
         7},
        {"a fault in the header", "[Result 1-0]\n1. e4 *\n\n1. d4 *\n", {"Missing start of string in result tag in line 1 !", "--- Skipped to next game from line 1 to 4 !"}, 3, 4},
        // Never closed: the comment runs into the next game's move text,
        // which is read as a game of its own (its header is lost).
        {"a comment never closed",
         "[Event \"a\"]\n\n1. e4 {open\n\n[Event \"b\"]\n\n1. e4 e5 *\n",
         {"Block to '}' starting in line 3 not closed before the tag in line 5 !"},
         3,
         5},
        {"a move number that does not fit is told once",
         "[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]\n\n19. Kd2 Kd7 20. Ke3 Ke6 30. Kf4 *\n",
         {"Read move number: 19, real move number: 1 in line 3 !"},
         2,
         8},
        {"castling rights the board contradicts",
         "[FEN \"4k3/8/8/8/8/8/8/2K4R w Kk - 0 1\"]\n\n1. Rh8# 1-0\n",
         {"Inconsistent white short castling flag !", "Inconsistent black short castling flag !"},
         2,
         4},
    };
    runcases(cases, sizeof cases / sizeof cases[0], VERBOSE_LEGAL | VERBOSE_WARNALL);
}

TEST(PgnDialect, VariationsAreChecked) {
    const DialectCase cases[] = {
        {"a legal variation, nested", "1. e4 e5 (1... c5 2. Nf3 (2. Nc3 Nc6) d6) 2. Nf3 *\n", {}, 2, 6},
        {"an illegal move in a variation", "1. e4 e5 (1... c5\n2. Qxh8) 2. Nf3 *\n", {"*** Warning: Illegal move in variation: Qxh8 in line 2 !"}, 2, 6},
        {"an illegal move in a nested variation",
         "1. e4 e5 (1... c5 2. Nf3 (2. Nc3 Nc6 3. Bb5 Nd4 4. Kf2) d6) 2. Nf3 *\n",
         {"*** Warning: Illegal move in variation: Kf2 in line 1 !"},
         2,
         6},
        {"a variation's first move", "1. e4 e5 (1... e4) 2. Nf3 *\n", {"*** Warning: Illegal move in variation: e4 in line 1 !"}, 2, 6},
        // Nf6 is legal after 1... e5 2. Nf3 in the main line, but the
        // variation stands for 2. Nf3: it starts before it.
        {"a move legal only in the main line's position",
         "1. e4 e5 2. Nf3 (2. Qh5 Nxe4) Nc6 *\n",
         {"*** Warning: Illegal move in variation: Nxe4 in line 1 !"},
         2,
         7},
        {"the rest of a variation after its fault is passed over",
         "1. e4 (1. e5 d4 ( 1. Ke2 ) ) e5 *\n",
         {"*** Warning: Illegal move in variation: e5 in line 1 !"},
         2,
         5},
        {"a variation before any move", "(1. d4 d5) 1. e4 e5 *\n", {}, 2, 5},
        {"a variation after a variation", "1. e4 (1. d4) (1. Qh5) e5 *\n", {"*** Warning: Illegal move in variation: Qh5 in line 1 !"}, 2, 5},
    };
    runcases(cases, sizeof cases / sizeof cases[0], VERBOSE_LEGAL | VERBOSE_WARNALL);
}

TEST(PgnDialect, VariationMovesCountNowhere) {
    // The same game with and without variations: the same totals, legal
    // counts and echo.
    const std::string plain = "1. e4 e5 2. Nf3 Nc6 *\n";
    const std::string annotated = "1. e4 (1. d4 d5 2. c4) e5 2. Nf3 (2. Bc4 Nf6 (2... Bc5)) Nc6 *\n";
    const uint32_t verbose = VERBOSE_ECHO | VERBOSE_LEGAL | VERBOSE_STATS;
    TestChecker first, second;
    ScanRun a = scantext(first, plain, verbose);
    ScanRun b = scantext(second, annotated, verbose);
    EXPECT_EQ(a.out, b.out);
    ASSERT_EQ(a.messages.size(), b.messages.size());
    for (size_t k = 1; k < a.messages.size(); k++) {
        if (a.messages[k].rfind("Read ", 0) == 0) continue;  // the lines and bytes differ
        EXPECT_EQ(a.messages[k], b.messages[k]);
    }
}

TEST(PgnDialect, AGameOfAnotherVariantIsNotChecked) {
    const DialectCase cases[] = {
        {"a Crazyhouse game",
         "[Event \"zh\"]\n[Variant \"Crazyhouse\"]\n\n1. e4 d5 2. exd5 Qxd5 3. P@e4 Qa5 1-0\n",
         {"*** Note: Game 1 is a Crazyhouse game, not checked, in line 4 !"},
         2,
         3},
        {"a Three-check game with its FEN",
         "[Variant \"Three-check\"]\n[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 3+3 0 1\"]\n\n1. e4 *\n",
         {"*** Note: Game 1 is a Three-check game, not checked, in line 4 !"},
         2,
         3},
        {"a standard game says so", "[Variant \"Standard\"]\n\n1. e4 *\n", {}, 2, 4},
    };
    runcases(cases, sizeof cases / sizeof cases[0], VERBOSE_LEGAL | VERBOSE_WARNALL);
}

}  // namespace
