// Attack detection read off the board as it stands.
#include <gtest/gtest.h>

#include "support/testpos.h"

namespace {

Square sq(const char *name) { return makesquare(name[0] - 'a', name[1] - '1'); }

TEST(Attacked, TableOfPositions) {
    const struct {
        const char *fen;
        const char *square;
        int colour;
        int expected;
    } cases[] = {
        // A rook along an open file, whatever stands on the target.
        {"4k3/8/8/8/8/8/8/R6K w - - 0 1", "a8", WHITE, 1},
        {"n3k3/8/8/8/8/8/8/R6K w - - 0 1", "a8", WHITE, 1},
        {"N3k3/8/8/8/8/8/8/R6K w - - 0 1", "a8", WHITE, 1},
        {"4k3/8/8/8/P7/8/8/R6K w - - 0 1", "a4", WHITE, 1},  // own piece, answered alike
        {"4k3/8/8/8/P7/8/8/R6K w - - 0 1", "a5", WHITE, 0},
        {"4k3/8/8/8/p7/8/8/R6K w - - 0 1", "a8", WHITE, 0},
        {"4k3/8/8/8/8/8/8/R6K w - - 0 1", "a1", WHITE, 0},  // never its own square
        {"4k3/8/8/8/8/8/8/R6K w - - 0 1", "g1", WHITE, 1},
        // A queen on both kinds of lines.
        {"3qk3/8/8/8/8/8/8/K7 w - - 0 1", "h4", BLACK, 1},
        {"3qk3/8/8/8/8/8/8/K7 w - - 0 1", "d1", BLACK, 1},
        {"3qk3/4p3/8/8/8/8/8/K7 w - - 0 1", "h4", BLACK, 0},
        {"3qk3/3p4/8/8/8/8/8/K7 w - - 0 1", "d1", BLACK, 0},
        // Pawns attack only forward diagonals.
        {"k7/8/8/4p3/4P3/8/8/7K w - - 0 1", "d5", WHITE, 1},
        {"k7/8/8/4p3/4P3/8/8/7K w - - 0 1", "f5", WHITE, 1},
        {"k7/8/8/4p3/4P3/8/8/7K w - - 0 1", "e5", WHITE, 0},
        {"k7/8/8/4p3/4P3/8/8/7K w - - 0 1", "d4", BLACK, 1},
        {"k7/8/8/4p3/4P3/8/8/7K w - - 0 1", "f4", BLACK, 1},
        {"k7/8/8/4p3/4P3/8/8/7K w - - 0 1", "e4", BLACK, 0},
        {"k7/8/8/4p3/4P3/8/8/7K w - - 0 1", "d3", WHITE, 0},  // not backwards
        {"4k3/8/8/8/8/8/P7/7K w - - 0 1", "b3", WHITE, 1},
        {"4k3/8/8/8/8/8/P7/7K w - - 0 1", "a3", WHITE, 0},
        {"4k3/8/8/8/8/8/7P/K7 w - - 0 1", "a3", WHITE, 0},  // no wrap from h to a
        // Kings and knights.
        {"4k3/8/8/8/8/8/8/K5N1 w - - 0 1", "e2", WHITE, 1},
        {"4k3/8/8/8/8/8/8/K5N1 w - - 0 1", "f3", WHITE, 1},
        {"4k3/8/8/8/8/8/8/K5N1 w - - 0 1", "h3", WHITE, 1},
        {"4k3/8/8/8/8/8/8/K5N1 w - - 0 1", "g3", WHITE, 0},
        {"4k3/8/8/8/8/8/8/3K3N w - - 0 1", "a2", WHITE, 0},  // no wrap from h to a
        // Bishops: diagonals only, blocked by the first piece.
        {"4k3/8/8/8/8/8/8/B6K w - - 0 1", "h8", WHITE, 1},
        {"4k3/8/8/8/3p4/8/8/B6K w - - 0 1", "e5", WHITE, 0},
        {"4k3/8/8/8/8/8/8/B6K w - - 0 1", "a2", WHITE, 0},
    };
    for (const auto &c : cases) {
        setfen(c.fen);
        EXPECT_EQ(attacked(sq(c.square), c.colour), c.expected) << c.fen << " " << c.square;
    }
}

TEST(Attacked, AdjacentKingsAttackEachOther) {
    // Set-up refuses this placement (the side not to move is in check), but
    // the pieces stand on the board and the test reads only the board.
    capture([] { EXPECT_EQ(trysetfen("8/8/8/3k4/3K4/8/8/8 w - - 0 1"), 1); });
    EXPECT_EQ(attacked(0x34, WHITE), 1);
    EXPECT_EQ(attacked(0x33, BLACK), 1);
    EXPECT_EQ(attacked(0x35, WHITE), 0);
}

TEST(Attacked, RayHelpersAndCheck) {
    clearposition(TESTSEED);
    EXPECT_EQ(lineattack(0x00, 0x70), 1);  // a1-h1 on an empty board
    EXPECT_EQ(lineattack(0x07, 0x00), 1);
    EXPECT_EQ(lineattack(0x00, 0x11), 0);
    EXPECT_EQ(lineattack(0x07, 0x10), 0);  // a8 and b1 are neighbours in number only
    EXPECT_EQ(diagattack(0x00, 0x77), 1);
    EXPECT_EQ(diagattack(0x70, 0x07), 1);
    EXPECT_EQ(diagattack(0x00, 0x10), 0);
    EXPECT_EQ(diagattack(0x07, 0x16), 1);  // a8-b7
    setfen("4k3/8/8/8/8/8/8/4K2r w - - 0 1");
    EXPECT_EQ(incheck(WHITE), 1);
    EXPECT_EQ(incheck(BLACK), 0);
}

}  // namespace
