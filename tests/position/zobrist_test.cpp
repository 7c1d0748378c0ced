// The twister, the drawing order of the key tables and the key properties
// that make and set-up rely on.
#include <gtest/gtest.h>

#include <cstring>

#include "support/testpos.h"

namespace {

TEST(Twister, MatchesPublishedReferenceOutput) {
    // The published output of the original generator seeded with 4357.
    Twister mt;
    mtseed(mt, 4357);
    EXPECT_EQ(mtnext(mt), 3510405877u);
    EXPECT_EQ(mtnext(mt), 4290933890u);
    // A key takes the first output as hi; a second generator is its own.
    Twister other;
    mtseed(other, 4357);
    const HashKey k = mtnextkey(other);
    EXPECT_EQ(k.hi, 3510405877u);
    EXPECT_EQ(k.lo, 4290933890u);
}

TEST(ZobristKeys, DrawingOrderGivesKnownKeys) {
    // Reference values from an independent twister fed the same state.
    makekeys(TESTSEED);
    EXPECT_EQ(zobrist.piece[WHITE][PAWN][0x00], (HashKey{0xB3597467, 0xF76EB622}));
    EXPECT_EQ(zobrist.side, (HashKey{0xE0526886, 0x5541409A}));
    ASSERT_EQ(startposition(position), 0);
    EXPECT_EQ(position.hash, (HashKey{0xE87663C2, 0x99934877}));
}

TEST(ZobristKeys, SeedsWithEmptyLow24BitsAreWidened) {
    static ZobristTables first;
    makekeys(0);
    first = zobrist;
    makekeys(0x00FFFFFF);
    EXPECT_EQ(std::memcmp(&first, &zobrist, sizeof first), 0);
    makekeys(0x00FFFFFF);
    EXPECT_EQ(std::memcmp(&first, &zobrist, sizeof first), 0) << "same seed twice";
    makekeys(0x12345678);
    first = zobrist;
    makekeys(0x12345679);
    EXPECT_NE(std::memcmp(&first, &zobrist, sizeof first), 0);
    makekeys(TESTSEED);  // the tables every other test reads
}

TEST(ZobristKeys, EmptyBoardKeyIsZeroOrSideKey) {
    clearposition(position);
    position.blackmove = 0;
    EXPECT_EQ(fullhash(position), (HashKey{0, 0}));
    position.blackmove = 1;
    EXPECT_EQ(fullhash(position), zobrist.side);
}

TEST(ZobristKeys, DoubleStepWithoutNeighbourChangesThreeKeys) {
    ASSERT_EQ(startposition(position), 0);
    HashKey expected = position.hash;
    xorkey(expected, zobrist.piece[WHITE][PAWN][0x41]);
    xorkey(expected, zobrist.piece[WHITE][PAWN][0x43]);
    xorkey(expected, zobrist.side);
    ASSERT_EQ(makemove(position, makemoveword(12, 0x43, KIND_DOUBLE)), 0);
    EXPECT_EQ(position.enpassant, 0);
    EXPECT_EQ(position.hash, expected);
}

TEST(ZobristKeys, EnPassantSquareAddsItsKey) {
    ASSERT_EQ(startposition(position), 0);
    // e4 d5 e5 f5
    const Move line[] = {makemoveword(12, 0x43, KIND_DOUBLE), makemoveword(11, 0x34, KIND_DOUBLE),
                         makemoveword(12, 0x44, KIND_NORMAL), makemoveword(13, 0x54, KIND_DOUBLE)};
    for (Move m : line) ASSERT_EQ(makemove(position, m), 0);
    EXPECT_EQ(position.enpassant, 0x55);
    EXPECT_EQ(position.blackmove, 0);
    const HashKey withep = position.hash;
    setfen("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3");
    HashKey diff = withep;
    xorkey(diff, position.hash);
    EXPECT_EQ(diff, zobrist.ep[0x55]);
}

}  // namespace
