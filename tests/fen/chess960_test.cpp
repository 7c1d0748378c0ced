// Chess960 castling through the FEN reader: tree counts of positions whose
// counts an independent engine confirmed, the castling field read and
// written back, and the rights the checker refuses.
#include <gtest/gtest.h>

#include <string>

#include "fen/fen.h"
#include "report/report.h"
#include "support/testpos.h"

namespace {

// Sets a record up as the FEN file reader does; chess960 as a Variant tag
// would ask (a record read alone asks it).
int readrecord(const std::string &fen, bool chess960 = true) {
    const size_t gap = fen.find(' ');
    const std::string placement = fen.substr(0, gap);
    const std::string tail = fen.substr(gap);
    if (checkfen(testsink(), position, placement.c_str(), 1) != 0) return 1;
    if (fentail(testsink(), position, tail.data(), int(tail.size()), 1, chess960) != 0) return 1;
    return finishsetup(testsink(), position);
}

std::string written() {
    char text[FENSTRSIZE];
    makefenstr(position, text);
    return text;
}

// The count of the tree command: the last ply counted without making its
// moves, which the legal count must agree with at every leaf.
uint64_t leafcount(int depth) {
    if (depth == 1) {
        LeafCount n;
        lastplycount(position, n);
        EXPECT_EQ(n.legal, legalcount(position)) << written();
        return n.legal;
    }
    uint64_t count = 0;
    MoveList list;
    genmoves(position, list);
    for (uint32_t i = 0; i < list.moves; i++) {
        if (makemove(position, list.move[i]) == 0) count += leafcount(depth - 1);
        unmakemove(position);
    }
    return count;
}

struct Chess960Case {
    const char *fen;
    int depth;
    uint64_t count;
};

TEST(Chess960, TreeCountsAgreeWithAnIndependentEngine) {
    const Chess960Case cases[] = {
        // Published Chess960 test positions.
        {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", 3, 12189},
        {"2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9", 3, 18002},
        {"b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9", 3, 10471},
        {"qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w hf - 0 9", 3, 13440},
        {"1rqbkrbn/1ppppp1p/1n6/p1N3p1/8/2P4P/PP1PPPP1/1RQBKRBN w FBfb - 0 9", 3, 14569},
        {"rbbqn1kr/pp2p1pp/6n1/2pp1p2/2P4P/P7/BP1PPPP1/R1BQNNKR w HAha - 0 9", 3, 25798},
        // A start position in X-FEN, and rooks on both sides of a king on b1.
        {"bnrbkrqn/pppppppp/8/8/8/8/PPPPPPPP/BNRBKRQN w KQkq - 0 1", 3, 7693},
        {"rk5r/8/8/8/8/8/8/RK4R1 w GAha - 0 1", 3, 11500},
        // The king already on its target, king and rook on each other's
        // targets, a rook that shields the king from a check along the rank.
        {"6kr/8/8/8/8/8/8/6KR w Hh - 0 1", 4, 18794},
        {"2k5/8/8/8/8/8/8/1RK5 w B - 0 1", 4, 3943},
        {"1k6/8/8/8/8/8/8/R4KRr w GA - 0 1", 4, 51204},
        {"7k/8/8/8/8/8/8/qRK5 w B - 0 1", 4, 14656},
    };
    for (const Chess960Case &c : cases) {
        ASSERT_EQ(readrecord(c.fen), 0) << c.fen;
        EXPECT_TRUE(position.chess960) << c.fen;
        const PositionSnapshot before = snapshot();
        EXPECT_EQ(perft(c.depth), c.count) << c.fen;
        EXPECT_EQ(leafcount(c.depth), c.count) << c.fen;
        EXPECT_EQ(comparesnapshots(before, snapshot()), "") << c.fen;
        EXPECT_EQ(position.hash, fullhash(position)) << c.fen;
    }
}

TEST(Chess960, CastlingFieldReadAndWrittenBack) {
    const struct {
        const char *fen;
        bool chess960;  // as a Variant tag would ask
        const char *back;
        bool rules;  // Position::chess960 after reading
    } cases[] = {
        {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", false, "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", true},
        // X-FEN: the outermost rook on each side, rooks off their corners.
        {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w KQkq - 0 1", false, "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", true},
        {"rr2k1rr/8/8/8/8/8/8/RR2K1RR w KQkq - 0 1", false, "rr2k1rr/8/8/8/8/8/8/RR2K1RR w KQkq - 0 1", false},
        // An inner rook named by its file.
        {"rr2k1rr/8/8/8/8/8/8/RR2K1RR b GBgb - 0 1", false, "rr2k1rr/8/8/8/8/8/8/RR2K1RR b GBgb - 0 1", true},
        // The corners with the king on d1: Chess960 where the game is one.
        {"r2k3r/8/8/8/8/8/8/R2K3R w KQkq - 0 1", true, "r2k3r/8/8/8/8/8/8/R2K3R w HAha - 0 1", true},
        {"r2k3r/8/8/8/8/8/8/R2K3R w HAha - 0 1", false, "r2k3r/8/8/8/8/8/8/R2K3R w HAha - 0 1", true},
        // A standard position in Shredder-FEN is standard.
        {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", false, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false},
    };
    for (const auto &c : cases) {
        Captured out = capture([&] { ASSERT_EQ(readrecord(c.fen, c.chess960), 0) << c.fen; });
        EXPECT_EQ(out.out + out.err, "") << c.fen;
        EXPECT_EQ(written(), c.back) << c.fen;
        EXPECT_EQ(position.chess960, c.rules) << c.fen;
    }
}

TEST(Chess960, RightsTheBoardContradictsAreRefused) {
    const struct {
        const char *fen;
        bool chess960;
        const char *out, *err;
    } cases[] = {
        // A file letter with no rook there, and a rook on the king's other side.
        {"4k3/8/8/8/8/8/8/R3K3 w G - 0 1", false, "Inconsistent white short castling flag !\n", ""},
        {"4k3/8/8/8/8/8/8/4K1R1 w C - 0 1", false, "Inconsistent white long castling flag !\n", ""},
        // The corners with the king off e1 stay standard outside a Chess960 game.
        {"4k3/8/8/8/8/8/8/2K4R w K - 0 1", false, "Inconsistent white short castling flag !\n", ""},
        // Two rights on one side, a character that is no right.
        {"4k3/8/8/8/8/8/8/RR2K3 w BA - 0 1", false, "", "Error number 8 in fentail !\n"},
        {"4k3/8/8/8/8/8/8/4K2R w Kx - 0 1", false, "", "Error number 11 in fentail !\n"},
    };
    for (const auto &c : cases) {
        Captured out = capture([&] { EXPECT_NE(readrecord(c.fen, c.chess960), 0) << c.fen; });
        EXPECT_EQ(out.out, c.out) << c.fen;
        EXPECT_EQ(out.err, c.err) << c.fen;
    }
}

}  // namespace
