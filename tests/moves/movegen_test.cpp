// The order and the words of the generated list, which the user sees as
// move numbers.
#include <gtest/gtest.h>

#include <string>

#include "report/report.h"
#include "support/testpos.h"

namespace {

// The whole list, or only the words of the piece standing on a square.
std::string listtext(int fromsquare = -1) {
    const int mover = sidetomove(position);
    std::string text;
    const MoveList moves = movesof();
    for (uint32_t i = 0; i < moves.moves; i++) {
        const Move m = moves.move[i];
        if (fromsquare >= 0 && position.pieces[mover][movepiece(m)].pos != fromsquare) continue;
        if (!text.empty()) text += ' ';
        text += wordtext(m);
    }
    return text;
}

TEST(Genmoves, StartPositionOrderForBothSides) {
    ASSERT_EQ(startposition(position), 0);
    EXPECT_EQ(listtext(),
              "g1h3 g1f3 b1c3 b1a3 h2h3 h2h4/5 g2g3 g2g4/5 f2f3 f2f4/5 e2e3 e2e4/5 d2d3 d2d4/5 c2c3 c2c4/5 "
              "b2b3 b2b4/5 a2a3 a2a4/5");
    EXPECT_EQ(movesof().move[11], makemoveword(12, 0x43, KIND_DOUBLE));
    ASSERT_EQ(playmove(position, movesof(), 11), 0);
    EXPECT_EQ(position.enpassant, 0);
    EXPECT_EQ(listtext(),
              "g8h6 g8f6 b8c6 b8a6 h7h6 h7h5/5 g7g6 g7g5/5 f7f6 f7f5/5 e7e6 e7e5/5 d7d6 d7d5/5 c7c6 c7c5/5 "
              "b7b6 b7b5/5 a7a6 a7a5/5");
}

TEST(Genmoves, PieceOrderAndKinds) {
    const struct {
        const char *fen;
        int from;  // -1 for the whole list
        const char *list;
    } cases[] = {
        // En passant comes first among the pawn's moves; an empty diagonal
        // that is not the en passant square gives nothing.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", -1, "e1e2/3 e1d2/3 e1f1/3 e1d1/3 e1f2/3 e5d6/6 e5e6"},
        // Capture promotions towards a, then towards h, then the push.
        {"r1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", 0x16,
         "b7a8/23 b7a8/24 b7a8/25 b7a8/26 b7c8/23 b7c8/24 b7c8/25 b7c8/26 b7b8/7 b7b8/8 b7b8/9 b7b8/10"},
        // Black pawns capture towards h first and promote on rank 1.
        {"4k3/8/8/8/8/8/1p6/R1N1K3 b - - 0 1", 0x11,
         "b2c1/23 b2c1/24 b2c1/25 b2c1/26 b2a1/23 b2a1/24 b2a1/25 b2a1/26 b2b1/7 b2b1/8 b2b1/9 b2b1/10"},
        // A queen: diagonals, then lines, all kind 0.
        {"4k3/8/8/8/8/8/1p6/Q3K3 w - - 0 1", 0x00, "a1b2/16 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 a1b1 a1c1 a1d1"},
        // A rook: kind 4, capture 20; a king's capture 19.
        {"4k3/8/8/r7/8/8/4p3/R3K3 w - - 0 1", -1,
         "e1e2/19 e1d2/3 e1f1/3 e1d1/3 e1f2/3 a1a2/4 a1a3/4 a1a4/4 a1a5/20 a1b1/4 a1c1/4 a1d1/4"},
        // Knights in their fixed step order, edge steps dropped.
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", 0x60, "g1h3 g1f3 g1e2"},
        // Castling comes first and is generated in check; a piece on b1
        // stops long castling.
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", 0x40, "e1g1/1 e1c1/2 e1e2/3 e1d2/3 e1f1/3 e1d1/3 e1f2/3"},
        {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", 0x40, "e1g1/1 e1e2/3 e1d2/3 e1f1/3 e1d1/3 e1f2/3"},
        {"rn2k2r/8/8/8/8/8/8/4K3 b kq - 0 1", 0x47, "e8g8/1 e8e7/3 e8f7/3 e8f8/3 e8d8/3 e8d7/3"},
        // Blocked pushes: no single step, and no double step over a piece.
        {"4k3/8/8/8/4n3/6n1/4P1P1/4K3 w - - 0 1", -1, "e1d2/3 e1f1/3 e1d1/3 e1f2/3 e2e3"},
    };
    for (const auto &c : cases) {
        setfen(c.fen);
        EXPECT_EQ(listtext(c.from), c.list) << c.fen;
    }
}

TEST(Genmoves, BlackShortCastlingWord) {
    // The black king gets piece number 0, as in the start position.
    clearposition(position);
    placepiece(position, KING, 0x47, BLACK);
    placepiece(position, ROOK, 0x77, BLACK);
    placepiece(position, KING, 0x40, WHITE);
    position.blackmove = 1;
    position.castle[BLACK][SHORTSIDE] = 1;
    ASSERT_EQ(finishsetup(testsink(), position), 0);
    EXPECT_EQ(movesof().move[0], 0x0CE1);
}

// Plays the listed word given as text; fails the test when it is missing.
void playword(const char *text) {
    const int i = findword(text);
    ASSERT_GE(i, 0) << text << " not in " << listtext();
    ASSERT_EQ(playmove(position, movesof(), unsigned(i)), 0) << text;
}

TEST(Genmoves, PromotedQueenMovesWhereThePawnsWere) {
    setfen("8/1P6/8/7k/8/8/8/4K1N1 w - - 0 1");
    playword("b7b8/7");
    playword("h5h6/3");
    const std::string list = listtext();
    const std::string knight = listtext(0x60);
    const std::string queen = listtext(0x17);
    EXPECT_EQ(list.substr(list.size() - queen.size()), queen) << list;
    EXPECT_LT(list.find(knight), list.find(queen));
    EXPECT_EQ(queen.substr(0, 9), "b8c7 b8d6");  // diagonals first
}

}  // namespace
