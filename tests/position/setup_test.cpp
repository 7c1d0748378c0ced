// Clearing, placing and the start position: cells, piece numbers, list order.
#include <gtest/gtest.h>

#include "support/testpos.h"

namespace {

// Checks how a position is emptied and filled: what clearposition resets, which cells and piece
// numbers startposition hands out, and how the linked piece lists are ordered. Cells and records
// point at each other through the piece number, and the lists link records by that same number,
// ending in NOPIECE. The tests work on one shared position, so each begins by setting it up
// afresh. listsquares turns a list into text for comparing its order.
TEST(Setup, ClearEmptiesEverythingButBlackmove) {
    ASSERT_EQ(startposition(position), 0);
    ASSERT_EQ(playmove(position, movesof(), 11), 0);  // e4: Black to move, history and clock in use
    position.Hmove = 7;
    clearposition(position);
    // The board has 128 cells with the rank in the low nibble, so ranks 8 to 15 are border cells
    // that must hold OFFBOARD rather than EMPTY.
    for (int s = 0; s < 128; s++) EXPECT_EQ(position.board[s], onboard(s) ? EMPTY : OFFBOARD) << s;
    EXPECT_EQ(position.list[WHITE], NOPIECE);
    EXPECT_EQ(position.list[BLACK], NOPIECE);
    EXPECT_EQ(position.npieces[WHITE], 0);
    EXPECT_EQ(position.npieces[BLACK], 0);
    for (int colour = WHITE; colour <= BLACK; colour++) {
        EXPECT_EQ(position.castle[colour][SHORTSIDE] | position.castle[colour][LONGSIDE], 0);
    }
    EXPECT_EQ(position.enpassant, 0);
    EXPECT_EQ(position.hash, (HashKey{0, 0}));
    // Or-ing the counters gives 0 only if each of them is 0.
    EXPECT_EQ(position.omoves | movesof().moves | position.Hmove | position.refused, 0u);
    EXPECT_EQ(position.movenum, 1u);
    // Still 1 from the e4 above: a caller that needs White to move must set it after clearing.
    EXPECT_EQ(position.blackmove, 1);
}

TEST(Setup, StartPositionCellsAndNumbers) {
    ASSERT_EQ(startposition(position), 0);
    // Number times 16, plus 8 for black, plus type: h7 is 15 * 16 + 8 + 6 = 0xFE. Types start at
    // 1, so 0x00 can only mean empty.
    struct {
        const char *square;
        uint8_t cell;
    } const cells[] = {
        {"e1", 0x01},
        {"d1", 0x12},
        {"a1", 0x23},
        {"h1", 0x33},
        {"c1", 0x44},
        {"f1", 0x54},
        {"b1", 0x65},
        {"g1", 0x75},
        {"a2", 0x86},
        {"h2", 0xF6},
        {"e8", 0x09},
        {"d8", 0x1A},
        {"a8", 0x2B},
        {"h8", 0x3B},
        {"c8", 0x4C},
        {"f8", 0x5C},
        {"b8", 0x6D},
        {"g8", 0x7D},
        {"a7", 0x8E},
        {"h7", 0xFE},
        {"e4", 0x00},
    };
    for (const auto &c : cells) {
        const Square sq = makesquare(c.square[0] - 'a', c.square[1] - '1');
        EXPECT_EQ(position.board[sq], c.cell) << c.square;
    }
    for (int colour = WHITE; colour <= BLACK; colour++) {
        EXPECT_EQ(position.npieces[colour], 16);
        for (int i = 0; i < 16; i++) {
            const PieceRecord &r = position.pieces[colour][i];
            EXPECT_EQ(r.num, i);
            EXPECT_EQ(cellnum(position.board[r.pos]), i);
        }
    }
    EXPECT_EQ(position.movenum, 1u);
    EXPECT_EQ(position.blackmove, 0);
    // The stored key must equal one computed from scratch.
    EXPECT_EQ(position.hash, fullhash(position));
    EXPECT_EQ(movesof().moves, 20u);
}

// Squares of a colour's list, in list order, as text.
std::string listsquares(int colour) {
    std::string text;
    for (const PieceRecord *r = firstpiece(position, colour); r != nullptr; r = nextpiece(position, colour, r)) {
        if (!text.empty()) text += ' ';
        text += char('a' + filenum(r->pos));
        text += char('1' + ranknum(r->pos));
    }
    return text;
}

TEST(Setup, ListsRunByTypeThenDescendingSquare) {
    ASSERT_EQ(startposition(position), 0);
    EXPECT_EQ(listsquares(WHITE), "e1 d1 h1 a1 f1 c1 g1 b1 h2 g2 f2 e2 d2 c2 b2 a2");
    EXPECT_EQ(listsquares(BLACK), "e8 d8 h8 a8 f8 c8 g8 b8 h7 g7 f7 e7 d7 c7 b7 a7");
    // Placing order does not matter: a king placed last still comes first,
    // and equal types sort by square whatever came first.
    clearposition(position);
    placepiece(position, PAWN, 0x11, WHITE);
    placepiece(position, KNIGHT, 0x10, WHITE);
    placepiece(position, PAWN, 0x61, WHITE);
    placepiece(position, KNIGHT, 0x60, WHITE);
    placepiece(position, KING, 0x40, WHITE);
    // By type, then square: 0x40, 0x60, 0x10, 0x61, 0x11.
    EXPECT_EQ(listsquares(WHITE), "e1 g1 b1 g2 b2");
    const PieceRecord *head = firstpiece(position, WHITE);
    EXPECT_EQ(head->prev, NOPIECE);
    // Stops at the last record, whose next is NOPIECE and no valid index for the check below.
    for (const PieceRecord *r = head; r->next != NOPIECE; r = nextpiece(position, WHITE, r)) {
        EXPECT_EQ(position.pieces[WHITE][r->next].prev, r->num);
    }
}

// Promotion changes the type inside the pawn's own record without relinking it, so the new queen
// stays behind the knight. After a promotion the list is no longer sorted by type.
TEST(Setup, PromotedPieceKeepsItsPlaceInTheList) {
    setfen("4k3/1P6/8/8/8/8/P7/4K1N1 w - - 0 1");
    EXPECT_EQ(listsquares(WHITE), "e1 g1 b7 a2");
    ASSERT_EQ(makemove(position, makemoveword(cellnum(position.board[0x16]), 0x17, KIND_PROMQ)), 0);
    EXPECT_EQ(listsquares(WHITE), "e1 g1 b8 a2");
    EXPECT_EQ(nextpiece(position, WHITE, nextpiece(position, WHITE, firstpiece(position, WHITE)))->type, QUEEN);
}

}  // namespace
