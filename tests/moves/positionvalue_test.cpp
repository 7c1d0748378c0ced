// A position is a plain value: a copy is a second position that moves,
// captures and takes back on its own, and the first one never notices.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "support/testpos.h"

namespace {

static_assert(std::is_trivially_copyable_v<Position>, "a position copies as bytes: nothing in it points into it");

// The squares of a colour's list in walk order, as text.
std::string listed(const Position &pos, int colour) {
    std::string s;
    for (const PieceRecord *r = firstpiece(pos, colour); r != nullptr; r = nextpiece(pos, colour, r)) {
        s += char('a' + filenum(r->pos));
        s += char('1' + ranknum(r->pos));
        s += ' ';
    }
    return s;
}

Move listedword(const char *text) {
    const int i = findword(text);
    EXPECT_GE(i, 0) << text;
    return movesof().move[i < 0 ? 0 : i];
}

TEST(PositionValue, CopiesGoTheirOwnWay) {
    // exd5 unlinks a record from Black's list; Kd2 leaves it in place.
    setfen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
    const Position start = position;
    const PositionSnapshot startshot = snapshot();
    const uint64_t startcount = perft(3);

    ASSERT_EQ(makemove(position, listedword("e4d5/16")), 0);
    const Position captured = position;
    EXPECT_EQ(listed(captured, BLACK), "e8 ");
    EXPECT_EQ(listed(start, BLACK), "e8 d5 ");

    // Back to the copy taken before: no trace of the capture, and it plays
    // a move of its own.
    position = start;
    EXPECT_EQ(comparesnapshots(startshot, snapshot()), "");
    EXPECT_EQ(perft(3), startcount);
    ASSERT_EQ(makemove(position, listedword("e1d2/3")), 0);
    EXPECT_EQ(listed(position, BLACK), "e8 d5 ");
    EXPECT_EQ(checkposition(position).faults, 0u);
    const Position kingmoved = position;

    // The capture's copy takes its move back: the record is relinked at its
    // place in that copy's list, by index.
    position = captured;
    EXPECT_EQ(checkposition(position).faults, 0u);
    unmakemove(position);
    EXPECT_EQ(listed(position, BLACK), "e8 d5 ");
    EXPECT_EQ(comparesnapshots(startshot, snapshot()), "");
    EXPECT_EQ(position.hash, fullhash(position));

    // The third copy kept its king's move all along.
    position = kingmoved;
    EXPECT_EQ(cellkind(position.board[makesquare(3, 1)]), makecell(0, WHITE, KING));
    EXPECT_EQ(cellkind(position.board[makesquare(4, 3)]), makecell(0, WHITE, PAWN));
    EXPECT_EQ(position.hash, fullhash(position));
}

}  // namespace
