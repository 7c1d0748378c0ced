// genmovesto must hand back exactly the words of the MoveList with the type
// and the target, in the list's order: checked for every type and square at
// every node of trees from positions rich in the generator's special cases
// (castling either way, en passant, promotions with and without capture,
// double steps, pins, a castling flag whose squares are blocked).
#include <gtest/gtest.h>

#include <string>

#include "support/testpos.h"
#include "support/treewalk.h"

namespace {

std::string words(const Move *m, int n) {
    std::string text;
    for (int i = 0; i < n; i++) text += wordtext(m[i]) + ' ';
    return text;
}

// Compares at one node, whose list is given.
void comparenode(const MoveList &list, int *faults) {
    const int mover = sidetomove(position);
    for (int type = KING; type <= PAWN; type++) {
        for (int file = 0; file < 8; file++) {
            for (int rank = 0; rank < 8; rank++) {
                const Square t = makesquare(file, rank);
                Move expected[MOVESTORE];
                int n = 0;
                for (uint32_t i = 0; i < list.moves; i++) {
                    const Move m = list.move[i];
                    if (moveto(m) == t && position.pieces[mover][movepiece(m)].type == type) expected[n++] = m;
                }
                Move found[MOVESTOMAX];
                const int k = genmovesto(position, type, t, found);
                const std::string want = words(expected, n), got = words(found, k);
                if (want != got && (*faults)++ < 5) {
                    ADD_FAILURE() << "type " << type << " to " << char('a' + file) << char('1' + rank)
                                  << ": list " << want << "| genmovesto " << got;
                }
            }
        }
    }
}

TEST(Genmovesto, AgreesWithTheListAtEveryNode) {
    const TreeCase cases[] = {
        {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2},
        {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
        {"pos3_ep_pins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3},
        {"pos4_promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
        {"pos5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2},
        {"ep_black", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 3},
        {"promotions_both_sides", "1n2k3/P1P5/8/8/8/8/p1p5/1N2K3 w - - 0 1", 2},
    };
    expectcleantrees(cases, comparenode);
}

}  // namespace
