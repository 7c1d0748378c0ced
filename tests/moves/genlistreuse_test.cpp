// genmoves reads only the position it is given: edits that keep the key
// (they bypass make and unmake) still give the list of the edited position,
// and a child made and unmade leaves the parent's list as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/testpos.h"

namespace {

std::string listwords() {
    std::string text;
    const MoveList moves = movesof();
    for (uint32_t i = 0; i < moves.moves; i++) text += wordtext(moves.move[i]) + ' ';
    return text;
}

// Generates, edits, generates again and compares with a generation from a
// fresh set-up of the edited FEN.
struct EditCase {
    const char *name;
    const char *fen;
    std::function<void()> edit;
    const char *editedfen;
};

TEST(GenListReuse, EditsThatKeepTheKeyGiveAFreshList) {
    const EditCase cases[] = {
        {"castling flag", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", [] { position.castle[WHITE][SHORTSIDE] = 0; },
         "r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1"},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", [] { position.enpassant = 0x35; },
         "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"},
        {"record type and cell", "4k3/8/8/8/8/8/8/N3K3 w - - 0 1",
         [] {
             PieceRecord &r = position.pieces[WHITE][cellnum(position.board[0x00])];
             r.type = ROOK;
             position.board[0x00] = makecell(r.num, WHITE, ROOK);
         },
         "4k3/8/8/8/8/8/8/R3K3 w - - 0 1"},
        {"side to move", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", [] { position.blackmove = 1; },
         "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
    };
    for (const EditCase &c : cases) {
        setfen(c.editedfen);
        const std::string expected = listwords();
        setfen(c.fen);
        const std::string before = listwords();
        c.edit();
        EXPECT_NE(listwords(), before) << c.name;
        EXPECT_EQ(listwords(), expected) << c.name;
    }
}

// The searches' pattern: a child's list in between, then the parent's again.
TEST(GenListReuse, ParentListComesBackAfterEachChild) {
    setfen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const std::string parent = listwords();
    const MoveList list = movesof();
    for (uint32_t i = 0; i < list.moves; i++) {
        makemove(position, list.move[i]);
        EXPECT_NE(listwords(), parent) << "child of word " << i;
        unmakemove(position);
        ASSERT_EQ(listwords(), parent) << "after word " << i;
    }
}

}  // namespace
