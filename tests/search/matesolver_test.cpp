// The mate search against a plain exhaustive solver written here: make and
// unmake over every legal move, no table, no cuts. On positions with mates in
// one to three moves, from games, problems and a few where the defender can
// go back to an earlier position, m must mark exactly the first moves that
// mate and M exactly the moves that are mated.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "moves/moves.h"
#include "search/context.h"
#include "search/matesearch.h"
#include "search/recorder.h"
#include "search/transtable.h"
#include "support/testpos.h"

namespace {

bool mates(int moves);

// Whether the side to move, just after the opponent's move, is mated before
// the opponent has made left further moves.
bool mated(int left) {
    const int side = position.blackmove;
    if (left == 0 && !incheck(position, side)) return false;  // a mate needs a check
    const MoveList list = movesof();                // makemove leaves the child's list behind
    bool legal = false;
    bool escaped = false;
    for (uint32_t i = 0; i < list.moves && !escaped; i++) {
        if (makemove(position, list.move[i]) == 0) {
            legal = true;
            escaped = left == 0 || !mates(left);
        }
        unmakemove(position);
    }
    return legal ? !escaped : incheck(position, side) != 0;
}

// Whether the side to move mates with at most moves moves.
bool mates(int moves) {
    const MoveList list = movesof();
    bool won = false;
    for (uint32_t i = 0; i < list.moves && !won; i++) {
        if (makemove(position, list.move[i]) == 0) won = mated(moves - 1);
        unmakemove(position);
    }
    return won;
}

// The root moves the solver marks: for m n those after which the opponent
// is mated within n - 1 further moves, for M n those after which the
// opponent mates within n moves.
std::set<std::string> solved(bool avoid, uint32_t n) {
    std::set<std::string> marked;
    const MoveList list = movesof();
    for (uint32_t i = 0; i < list.moves; i++) {
        char text[MOVETEXTSIZE];
        movetext(position, movesof(), i, text, 1);
        bool hit = false;
        if (makemove(position, list.move[i]) == 0) hit = avoid ? mates(int(n)) : mated(int(n) - 1);
        unmakemove(position);
        movesof() = list;
        if (hit) marked.insert(text);
    }
    return marked;
}

// The root moves the search marks: those that mate for m, those that are
// mated for M, as the observer heard them.
std::set<std::string> searched(recorder::Bench &b, bool avoid, uint32_t n) {
    b.seen.clear();
    b.ctx.counts.nnodes = b.ctx.counts.enodes = 0;
    const MateResult r = avoid ? avoidmate(b.ctx, position, n) : matesearch(b.ctx, position, n - 1);
    const Verdict verdict = avoid ? Verdict::MATED : Verdict::MATES;
    std::set<std::string> marked;
    for (const recorder::Root &root : b.seen.roots)
        if (root.move.verdict == verdict) marked.insert(root.move.text);
    const size_t unmarked = avoid ? size_t(r.count) : legalcount(position) - size_t(r.count);
    EXPECT_EQ(marked.size() + unmarked, legalcount(position));
    EXPECT_EQ(b.seen.roots.size(), legalcount(position));
    return marked;
}

struct Case {
    const char *fen;
    uint32_t moves;
    bool avoid;  // M instead of m
};

// Each position is searched at every depth up to its own on one table, as
// m 1, m 2, m 3 typed in turn would be, so later searches meet entries of
// earlier ones.
void expectsolved(const Case &c) {
    SCOPED_TRACE(std::string(c.fen) + (c.avoid ? " M " : " m ") + std::to_string(c.moves));
    recorder::Bench b;
    setfen(c.fen);
    for (uint32_t n = 1; n <= c.moves; n++) {
        SCOPED_TRACE("at depth " + std::to_string(n));
        const std::set<std::string> expected = solved(c.avoid, n);
        EXPECT_EQ(searched(b, c.avoid, n), expected);
    }
    EXPECT_EQ(checkposition(position).faults, 0u);
}

class MateSolverTest : public testing::Test {};

TEST_F(MateSolverTest, MatingFirstMovesAreThoseOfTheSolver) {
    const Case cases[] = {
        // Mates in one: several, with stalemates beside them, after en passant.
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1, false},
        {"k7/8/2N5/1Q4pP/8/3p4/3K3P/2B5 w - - 0 1", 1, false},
        {"8/P5k1/2p4p/5p1P/1P3n1K/r7/8/8 b - - 0 1", 1, false},
        {"7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", 1, false},
        {"8/8/k6p/4K1p1/8/4P1P1/3R4/1R6 w - g6 0 1", 1, false},
        {"5Qrk/8/8/p1p1qB1p/P1P1Pn1P/6r1/8/7K w - - 0 1", 1, false},
        // Mates in two: problems, a promotion, castling rights, none at all.
        {"kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2, false},
        {"6rk/6pp/8/6N1/8/8/8/1Q4K1 w - - 0 1", 2, false},
        {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 2, false},
        {"8/1p3P2/8/1p1Nk1p1/1P2P3/2KB4/8/8 w - - 0 1", 2, false},
        {"4k3/8/3K4/8/8/Q7/8/8 w - - 0 1", 2, false},
        {"8/8/1k6/1R6/8/6p1/1p4P1/7K b - - 0 1", 2, false},
        {"8/8/8/8/5K2/4N2k/8/3B4 w - - 0 1", 2, false},
        // Mates in three where a mating first move needs the defender's king
        // to go back: 1.Rd6+ Kb7 2.Rd7+ Kc6 3.Bb5#, 1.Rhg7+ Kh8 2.Rh7+ Kg8
        // 3.Rcg7#, and the like.
        {"3R4/p2R3p/1pk3p1/2p2r2/P1B1pp2/2P2P1P/5P2/5K2 w - - 6 39", 3, false},
        {"3R4/p2R4/1pk5/2p2r2/P1B5/5P2/8/5K2 w - - 0 1", 3, false},
        {"5rk1/2R4R/p5p1/6Bp/7P/5P2/5K2/8 w - - 0 1", 3, false},
        {"R6R/1kp5/1p6/pP5p/7r/1P6/P4K2/4r3 w - - 0 1", 3, false},
        {"3kr3/p1R4R/NpP4p/4p3/4P1pp/1N3rP1/P6P/6K1 w - - 0 1", 3, false},
        {"5k2/8/5K2/1p6/1P4P1/7R/4B3/8 w - - 0 1", 3, false},
        {"8/5k2/1p6/p2P2p1/P7/2P5/KPq5/2b5 b - - 0 1", 3, false},
        // Other mates in three from games, and one with none.
        {"4Q3/4kpp1/1r2P2p/2b2p1P/2P5/p5P1/r7/7K b - - 0 1", 3, false},
        {"k7/P1R5/1P6/2Bp4/8/5p2/8/3Kr3 w - - 0 1", 3, false},
        {"8/8/8/8/2n2p2/6p1/2k5/K7 b - - 0 1", 3, false},
        {"6k1/7p/5p1K/8/2p4P/8/5r2/8 b - h3 0 1", 3, false},
        {"1k6/5KP1/Pb6/5P2/8/8/8/8 w - - 0 1", 3, false},
    };
    for (const Case &c : cases) expectsolved(c);
}

TEST_F(MateSolverTest, MatedMovesAreThoseOfTheSolver) {
    const Case cases[] = {
        {"r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3", 1, true},
        {"6k1/5ppp/4b3/1p6/1P6/PNP3PK/4q3/8 w - - 0 1", 1, true},
        {"kbK5/pp6/RP6/8/8/8/8/8 b - - 1 1", 1, true},
        {"8/8/1q6/8/8/1K1k4/8/8 w - - 0 1", 2, true},
        {"8/1k2R3/1P6/2K5/1P6/8/8/7n b - - 0 1", 2, true},
        // After 1.Rd6+ of the mates in three above: every reply is mated.
        {"3R4/p6p/1pkR2p1/2p2r2/P1B1pp2/2P2P1P/5P2/5K2 b - - 7 39", 2, true},
        {"3R4/p7/1pkR4/2p2r2/P1B5/5P2/8/5K2 b - - 1 1", 2, true},
        // Kings that can go back and forth while the mate comes.
        {"8/8/8/6p1/5r2/2k5/1p2K3/8 w - - 0 1", 3, true},
        {"8/8/2R5/8/8/4K3/5N2/4k3 b - - 0 1", 3, true},
        {"8/8/8/k7/4K3/8/8/1Q6 b - - 0 1", 3, true},
        {"8/6K1/8/7k/8/8/8/5q2 w - - 0 1", 3, true},
        {"4q3/8/6R1/5k1K/8/8/8/8 w - - 0 1", 3, true},
    };
    for (const Case &c : cases) expectsolved(c);
}

}  // namespace
