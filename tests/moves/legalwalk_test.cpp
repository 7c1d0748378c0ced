// forlegalmoves: the legal moves in the order asked for with each made while
// its body runs, the illegal ones counted, the picks, the stop, and the
// parent's list and position back after every move.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/testpos.h"

namespace {

// The bishop on e2 is pinned: its moves are generated but illegal.
constexpr const char *PINNED = "4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1";

std::vector<uint32_t> legalbymaking() {
    std::vector<uint32_t> legal;
    const MoveList moves = movesof();
    for (uint32_t i = 0; i < moves.moves; i++) {
        if (makemove(position, moves.move[i]) == 0) legal.push_back(i);
        unmakemove(position);
    }
    return legal;
}

TEST(LegalWalk, EachLegalMoveMadeInTheOrderAsked) {
    setfen(PINNED);
    const std::vector<uint32_t> legal = legalbymaking();
    ASSERT_EQ(legal.size(), 4u);  // the king's steps only
    const MoveList list = movesof();
    const uint32_t moves = list.moves;
    const PositionSnapshot before = snapshot();
    for (const bool forward : {true, false}) {
        std::vector<uint32_t> seen;
        const auto body = [&](uint32_t i) {
            EXPECT_EQ(position.omoves, before.omoves + 1) << "not made: " << i;
            seen.push_back(i);
            return WALK_NEXT;
        };
        const LegalWalk walk = forward ? forlegalmoves<MoveOrder::FIRST_TO_LAST>(position, list, body)
                                       : forlegalmoves<MoveOrder::LAST_TO_FIRST>(position, list, body);
        std::vector<uint32_t> expected = legal;
        if (!forward) expected.assign(legal.rbegin(), legal.rend());
        EXPECT_EQ(seen, expected) << (forward ? "first to last" : "last to first");
        EXPECT_EQ(walk.legal, 4u);
        EXPECT_EQ(walk.illegal, moves - 4);
        EXPECT_FALSE(walk.stopped);
        EXPECT_EQ(comparesnapshots(before, snapshot()), "");
    }
}

// A body that searches below generates the child's list into a list of its
// own; the walked list and the next pick are the parent's all the same.
// Passed-by moves are neither made nor counted, and a stop ends the walk with
// the move unmade.
TEST(LegalWalk, PicksChildListsAndStop) {
    setfen(PINNED);
    const MoveList parent = movesof();
    MoveList walked = parent;
    const auto sameasparent = [&] {
        return walked.moves == parent.moves && std::memcmp(walked.move, parent.move, parent.moves * sizeof(Move)) == 0;
    };
    const PositionSnapshot before = snapshot();
    const std::vector<uint32_t> legal = legalbymaking();  // the king's, at the head of the list
    uint32_t picks = 0;
    std::vector<uint32_t> seen;
    const LegalWalk walk = forlegalmoves<MoveOrder::LAST_TO_FIRST>(
        position,
        walked,
        [&](uint32_t i) {
            EXPECT_TRUE(sameasparent()) << "list at pick " << i;
            picks++;
            return i != legal[3];
        },
        [&](uint32_t i) {
            const MoveList child = movesof();
            EXPECT_NE(child.moves, 0u);
            EXPECT_TRUE(sameasparent());
            seen.push_back(i);
            return i == legal[1] ? WALK_STOP : WALK_NEXT;
        });
    EXPECT_EQ(seen, (std::vector<uint32_t>{legal[2], legal[1]}));
    EXPECT_EQ(walk.legal, 2u);
    EXPECT_EQ(walk.illegal, parent.moves - 4);  // the bishop's, all picked
    EXPECT_TRUE(walk.stopped);
    EXPECT_EQ(picks, parent.moves - legal[1]);
    EXPECT_TRUE(sameasparent());
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
}

}  // namespace
