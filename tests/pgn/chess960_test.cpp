// Chess960 games: the Variant tag (before or after the FEN tag) or a FEN
// that names rook files makes the game's castling follow Chess960 rules;
// a control game after each case shows that nothing was swallowed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pgn/verbose.h"
#include "pgnrun.h"

namespace {

using Lines = std::vector<std::string>;

const std::string CONTROL = "\n[Event \"control\"]\n\n1. d4 d5 2. c4 1-0\n";

// King e1 (e8) between rooks on b and g: O-O puts the king on its rook's
// square, O-O-O moves the rook past the king's target.
const std::string BGROOKS = "[FEN \"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1\"]\n";

struct GameCase {
    const char *name;
    std::string text;
    Lines warnings;
    long games, moves;  // with the control game's
};

TEST(Chess960Games, CastlingFollowsChess960Rules) {
    const GameCase cases[] = {
        {"both castlings, Shredder-FEN without a tag", BGROOKS + "\n1. O-O O-O-O 2. Kh1 Kb8 3. Rbe1 Rge8 *\n", {}, 2, 9},
        {"both castlings, X-FEN with the tag",
         "[Variant \"chess960\"]\n[FEN \"r2k3r/pppppppp/8/8/8/8/PPPPPPPP/R2K3R w KQkq - 0 1\"]\n\n"
         "1. O-O O-O-O 2. Kh1 Kb8 *\n",
         {},
         2,
         7},
        {"both castlings, the tag two tags after the FEN",
         "[FEN \"r2k3r/pppppppp/8/8/8/8/PPPPPPPP/R2K3R w KQkq - 0 1\"]\n[SetUp \"1\"]\n[Variant \"Chess 960\"]\n\n"
         "1. O-O O-O-O 2. Kh1 Kb8 *\n",
         {},
         2,
         7},
        // Without the tag the rights are dropped, told at the FEN tag, ahead
        // of what a later tag gets.
        {"no tag: rights dropped, told before a later tag's warning",
         "[FEN \"r2k3r/pppppppp/8/8/8/8/PPPPPPPP/R2K3R w Kk - 0 1\"]\n[Result \"2-0\"]\n\n1. Kc1 Kc8 *\n",
         {"Inconsistent white short castling flag !", "Inconsistent black short castling flag !",
          "*** Warning: Illegal result tag = 2-0 in line 2 !"},
         2,
         5},
        {"a Crazyhouse game whose Variant tag follows its FEN",
         "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1\"]\n[Variant \"Crazyhouse\"]\n\n"
         "1. e4 d5 2. exd5 Qxd5 3. P@e4 *\n",
         {"*** Note: Game 1 is a Crazyhouse game, not checked, in line 4 !"},
         2,
         3},
        {"a Three-check game whose Variant tag follows its FEN",
         "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 3+3 0 1\"]\n[Variant \"Three-check\"]\n\n"
         "1. e4 e5 *\n",
         {"*** Note: Game 1 is a Three-check game, not checked, in line 4 !"},
         2,
         3},
        // Kg1 from f1 is the king's step: f1 stays empty for Kf1.
        {"a king step to the castling target is no castling",
         "[Variant \"Fischerandom\"]\n[FEN \"1r3k1r/pppppppp/8/8/8/8/PPPPPPPP/1R3K1R w HBhb - 0 1\"]\n\n"
         "1. Kg1 O-O 2. Kf1 Kh8 *\n",
         {},
         2,
         7},
        // A castling that is no move ends the move text, as in chess.
        {"castling after the king has moved",
         BGROOKS + "\n1. Kf1 Kf8 2. Ke1 Ke8 3. O-O *\n",
         {"*** Warning: No result in game 1 before line 3 !", "*** Warning: end = O-O in line 3 !",
          "--- Skipped to next header from line 3 to 5 !"},
         2,
         7},
        {"castling across an attacked square",
         "[FEN \"1r2k1r1/8/8/8/8/8/8/1R1RK1R1 b GBgb - 0 1\"]\n\n1... O-O-O *\n",
         {"*** Warning: No result in game 1 before line 3 !", "*** Warning: end = O-O-O in line 3 !",
          "--- Skipped to next header from line 3 to 5 !", "*** Warning: Read game with no moves in line 5 !"},
         2,
         3},
    };
    for (const GameCase &c : cases) {
        ScanRun run = scantext(c.text + CONTROL, VERBOSE_LEGAL | VERBOSE_WARNALL);
        EXPECT_EQ(warnings(run), c.warnings) << c.name;
        long games = -1, moves = -1;
        for (const std::string &m : run.messages) {
            unsigned long g, n, l, b;
            if (std::sscanf(m.c_str(), "Read %lu games with %lu moves, %lu lines, %lu bytes !", &g, &n, &l, &b) == 4) {
                games = long(g);
                moves = long(n);
            }
        }
        EXPECT_EQ(games, c.games) << c.name;
        EXPECT_EQ(moves, c.moves) << c.name;
    }
}

}  // namespace
