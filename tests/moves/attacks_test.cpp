// Attack detection read off the board as it stands.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>

#include "moves/attacktable.h"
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
        EXPECT_EQ(attacked(position, sq(c.square), c.colour), c.expected) << c.fen << " " << c.square;
    }
}

TEST(Attacked, AdjacentKingsAttackEachOther) {
    // Set-up refuses this placement (the side not to move is in check), but
    // the pieces stand on the board and the test reads only the board.
    capture([] { EXPECT_EQ(trysetfen("8/8/8/3k4/3K4/8/8/8 w - - 0 1"), 1); });
    EXPECT_EQ(attacked(position, 0x34, WHITE), 1);
    EXPECT_EQ(attacked(position, 0x33, BLACK), 1);
    EXPECT_EQ(attacked(position, 0x35, WHITE), 0);
}

TEST(Attacked, Check) {
    setfen("4k3/8/8/8/8/8/8/4K2r w - - 0 1");
    EXPECT_EQ(incheck(position, WHITE), 1);
    EXPECT_EQ(incheck(position, BLACK), 0);
}

// Checks and pins of the side to move, as squares ("" for none).
std::string squares(Bitboard set) {
    std::string text;
    for (; set != 0; set &= set - 1) {
        const Square s = squareofbit(std::countr_zero(set));
        if (!text.empty()) text += ' ';
        text += char('a' + filenum(s));
        text += char('1' + ranknum(s));
    }
    return text;
}

TEST(KingConstraints, ChecksAndPinsOfPositions) {
    const struct {
        const char *fen;
        const char *checkers, *pinned;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", ""},
        // Two pins on lines and diagonals, a piece of each side between (no pin).
        {"6k1/8/8/8/1b6/8/3N4/r1B1K3 w - - 0 1", "", "c1 d2"},
        {"4r1k1/8/8/8/8/4p3/4N3/4K3 w - - 0 1", "", ""},
        // A knight and a slider give check together; a pawn checks alone.
        {"4r1k1/8/8/8/8/3n4/8/4K3 w - - 0 1", "d3 e8", ""},
        {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "d2", ""},
        // Black to move: the pin of the e-pawn, the bishop's check.
        {"4k3/4p3/8/1B6/8/8/8/4Q1K1 b - - 0 1", "b5", "e7"},
    };
    for (const auto &c : cases) {
        setfen(c.fen);
        const int mover = sidetomove(position);
        const int kingbit = bitindex(kingpiece(position, mover).pos);
        attackdetail::KingConstraints k;
        attackdetail::findconstraints(position.pieceset[mover ^ 1], position.occupied[mover],
                                      position.occupied[WHITE] | position.occupied[BLACK], kingbit, mover ^ 1, k);
        EXPECT_EQ(squares(k.checkers), c.checkers) << c.fen;
        EXPECT_EQ(squares(k.pinned), c.pinned) << c.fen;
        EXPECT_EQ(k.checkers != 0, incheck(position, mover) != 0) << c.fen;
    }
}

// The slider reach of every square for every occupancy of its lines, looked
// up by multiplier, against a walk square by square: a multiplier that
// mixed up two occupancies would show here.
TEST(AttackTables, SliderReachOfEveryOccupancy) {
    const int rookdirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const int bishopdirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    const auto walk = [](int sq, Bitboard occupied, const int(*dirs)[2]) {
        Bitboard reach = 0;
        for (int d = 0; d < 4; d++) {
            for (int r = sq / 8 + dirs[d][0], f = sq % 8 + dirs[d][1]; r >= 0 && r < 8 && f >= 0 && f < 8;
                 r += dirs[d][0], f += dirs[d][1]) {
                reach |= Bitboard(1) << (r * 8 + f);
                if ((occupied >> (r * 8 + f)) & 1) break;
            }
        }
        return reach;
    };
    int wrong = 0;
    for (int sq = 0; sq < 64; sq++) {
        for (const auto *e : {&attackdetail::attacktables.rook[sq], &attackdetail::attacktables.bishop[sq]}) {
            const auto *dirs = e == &attackdetail::attacktables.rook[sq] ? rookdirs : bishopdirs;
            Bitboard occupied = 0;
            do {
                // Squares off the mask (the edges, the rest of the board) change nothing.
                const Bitboard noise = ~e->mask & 0x8100000000000081ull;
                if (attackdetail::sliderreach(*e, occupied | noise) != walk(sq, occupied, dirs) && wrong++ < 5) {
                    ADD_FAILURE() << "square " << sq << ", occupancy " << std::hex << occupied;
                }
                occupied = (occupied - e->mask) & e->mask;
            } while (occupied != 0);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Whether a colour attacks the square, by a walk over the cells.
bool cellsattack(const Position &pos, int sq, int by) {
    const auto is = [&pos, by](int s, int type) {
        return onboard(s) && cellkind(pos.board[s]) == colourbit(by) + type;
    };
    for (int d : {RIGHT + 2 * UP, RIGHT + 2 * DOWN, LEFT + 2 * UP, LEFT + 2 * DOWN, 2 * RIGHT + UP,
                  2 * RIGHT + DOWN, 2 * LEFT + UP, 2 * LEFT + DOWN}) {
        if (is(sq + d, KNIGHT)) return true;
    }
    const int behind = by == WHITE ? DOWN : UP;  // a pawn takes towards the other side
    if (is(sq + behind + LEFT, PAWN) || is(sq + behind + RIGHT, PAWN)) return true;
    for (int d : {UP, DOWN, RIGHT, LEFT, RIGHT + UP, RIGHT + DOWN, LEFT + UP, LEFT + DOWN}) {
        const bool line = d == UP || d == DOWN || d == RIGHT || d == LEFT;
        if (is(sq + d, KING)) return true;
        for (int s = sq + d; onboard(s); s += d) {
            if (pos.board[s] == EMPTY) continue;
            if (is(s, QUEEN) || is(s, line ? ROOK : BISHOP)) return true;
            break;
        }
    }
    return false;
}

// attacked() reads the sets of squares; on random crowded boards it must
// answer for every square and colour what a walk over the cells answers.
TEST(Attacked, SetsAgreeWithTheCellsOnRandomBoards) {
    std::mt19937 random(7);
    int wrong = 0;
    for (int board = 0; board < 300; board++) {
        clearposition(position);
        for (int colour = WHITE; colour <= BLACK; colour++) {
            const int pieces = 1 + int(random() % MAXPIECES);
            for (int k = 0; k < pieces; k++) {
                Square s;
                do s = Square(random() % 128);
                while (!onboard(s) || position.board[s] != EMPTY);
                placepiece(position, k == 0 ? KING : QUEEN + int(random() % 5), s, colour);
            }
        }
        for (int s = 0; s < BOARDSIZE; s++) {
            for (int colour = WHITE; colour <= BLACK && onboard(s); colour++) {
                if (attacked(position, Square(s), colour) != int(cellsattack(position, s, colour)) && wrong++ < 5) {
                    ADD_FAILURE() << "board " << board << ", square " << std::hex << s << ", colour " << colour;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace

namespace {

// The checks and pins the position keeps, against those worked out afresh,
// at every node of a tree: once known, make and unmake keep them right, and
// makemove's answers from them are those of a position that knows none.
int keptagainstfresh(Position &pos, int depth) {
    knowconstraints(pos);
    Position fresh = pos;
    findkingconstraints(fresh);
    int wrong = pos.checkers != fresh.checkers || pos.pinned != fresh.pinned;
    MoveList list;
    genmoves(pos, list);
    Position unknowing = pos;
    unknowing.checkers = NOCONSTRAINTS;
    for (uint32_t i = 0; i < list.moves; i++) {
        const int illegal = makemove(pos, list.move[i]);
        wrong += illegal != makemove(unknowing, list.move[i]);
        unmakemove(unknowing);
        if (illegal == 0 && depth > 0) wrong += keptagainstfresh(pos, depth - 1);
        unmakemove(pos);
    }
    return wrong + (pos.checkers != fresh.checkers || pos.pinned != fresh.pinned);
}

TEST(KingConstraints, KeptThroughMakeAndUnmake) {
    for (const char *fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1",
                            "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1"}) {
        setfen(fen);
        EXPECT_EQ(keptagainstfresh(position, 3), 0) << fen;
    }
}

// A copy keeps its own: moves made on one leave the other's as they were.
TEST(KingConstraints, ACopyGoesItsOwnWay) {
    setfen("3k4/8/8/8/8/8/4R3/4K3 w - - 0 1");
    Position copy = position;
    MoveList list;
    genmoves(copy, list);
    for (uint32_t i = 0; i < list.moves; i++) {
        // Re2-d2 gives check: the copy is in check, the original not.
        const Move m = list.move[i];
        if (movingpiece(copy, m).type == ROOK && moveto(m) == 0x31 && makemove(copy, m) == 0) break;
    }
    knowconstraints(copy);
    EXPECT_EQ(copy.checkers, squarebit(0x31));
    EXPECT_EQ(incheck(copy, BLACK), 1);
    EXPECT_EQ(position.checkers, Bitboard(0));
    EXPECT_EQ(incheck(position, WHITE), 0);
}

}  // namespace
