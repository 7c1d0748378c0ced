// legalcount, movelegal and haslegalmove must answer exactly what making the
// moves would, and replyfound find no reply that is not there:
// checked at every node of trees from the public perft traps (pins, en
// passant that exposes the king, castling through check, double check,
// promotions).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/testpos.h"
#include "support/treewalk.h"

namespace {

uint32_t countbymaking() {
    uint32_t n = 0;
    const MoveList list = movesof();
    for (uint32_t i = 0; i < list.moves; i++) {
        if (makemove(position, list.move[i]) == 0) n++;
        unmakemove(position);
    }
    return n;
}

// Compares at one node, whose list is given.
void comparenode(const MoveList &list, int *faults) {
    const PositionSnapshot before = snapshot();
    const uint32_t judged = legalcount(position);
    const std::string diff = comparesnapshots(before, snapshot());
    if (!diff.empty() && (*faults)++ < 5) ADD_FAILURE() << diff;
    const uint32_t made = countbymaking();
    if (haslegalmove(position) != (made != 0) && (*faults)++ < 5) ADD_FAILURE() << "haslegalmove, " << made << " legal";
    for (uint32_t i = 0; i < list.moves; i++) {
        const int single = movelegal(position, list.move[i]);
        // A reply found without making the move must be there once it is made.
        const bool reply = single && replyfound(position, list.move[i]);
        const int bymaking = makemove(position, list.move[i]) == 0;
        if (reply && bymaking && legalcount(position) == 0 && (*faults)++ < 5) {
            ADD_FAILURE() << "replyfound after " << wordtext(list.move[i]);
        }
        unmakemove(position);
        if (single != bymaking && (*faults)++ < 5) ADD_FAILURE() << "movelegal of " << wordtext(list.move[i]);
    }
    if (judged != made && (*faults)++ < 5) {
        ADD_FAILURE() << "legalcount " << judged << ", makemove " << made << " at key " << position.hash.hi << ' '
                      << position.hash.lo;
    }
}

TEST(Legalcount, AgreesWithMakemoveAtEveryNode) {
    const TreeCase cases[] = {
        {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
        {"pos3_ep_pins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
        {"pos4_promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
        {"pos5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3},
        {"ep_exposes_king", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 4},
        {"ep_gives_check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 4},
        {"castling_prevented", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 3},
        {"discovered_check", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 4},
        {"double_check", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4},
        {"double_check_capture_fails", "4r2k/8/8/8/R7/3n4/2B5/4K3 w - - 0 1", 3},
        {"king_steps_along_the_checking_ray", "7k/8/8/8/8/8/8/r3K3 w - - 0 1", 4},
        {"pinned_pawns_and_promotions", "1r2k3/2P5/8/8/8/2b5/1P6/K7 w - - 0 1", 3},
        {"pinned_pawns_and_promotions_black", "k7/1p6/2B5/8/8/8/2p5/1R2K3 b - - 0 1", 3},
        {"checks_blocked_by_double_steps", "7k/8/8/8/r6K/8/1PPPPPP1/8 w - - 0 1", 3},
        {"mates_and_stalemates", "7k/5Q2/6K1/8/8/8/8/8 w - - 0 1", 4},
    };
    expectcleantrees(cases, comparenode);
}

// makemove guards the king that heads the list; a second king of a set-up
// that failed its check is one more piece to it.
TEST(Legalcount, ASecondKingCountsLikeAnyOtherPiece) {
    EXPECT_NE(trysetfen("1r2k3/8/8/8/8/8/8/K3K3 w - - 0 1"), 0);
    EXPECT_EQ(legalcount(position), countbymaking());
    const MoveList moves = movesof();
    for (uint32_t i = 0; i < moves.moves; i++) {
        const Move m = moves.move[i];
        const int single = movelegal(position, m);
        EXPECT_EQ(single, makemove(position, m) == 0) << wordtext(m);
        unmakemove(position);
    }
}

TEST(Legalcount, NothingLegalWithTheHistoryFull) {
    setfen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    position.omoves = MAXHISTORY;
    EXPECT_EQ(countbymaking(), 0u);
    EXPECT_EQ(legalcount(position), 0u);
    position.omoves = 0;
}

}  // namespace
