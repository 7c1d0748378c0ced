// The attack, check and pin questions of moves/, asked of the sets of
// squares the position keeps beside its board (position.h: bit rank * 8 +
// file): the step tables, the slider reaches, the attackers of a square and
// the checks and pins of a king. Shared by attacks.cpp, legality.cpp,
// lastply.cpp and movesto.cpp, otherwise internal to moves/.
#pragma once

#include <bit>
#include <cstdint>

#include "position/position.h"

namespace attackdetail {

// The hot questions are inlined into the counters whatever their size.
#define ATTACKINLINE inline __attribute__((always_inline))

// A slider's reach on a square over any occupancy is one table entry, found
// by multiplying the occupancy of its lines (edges left out: a piece there
// stops nothing further) by a number that maps every such occupancy to an
// index of its own, or to one shared only with occupancies giving the same
// reach.
struct SliderEntry {
    Bitboard mask;  // the squares whose occupancy counts
    Bitboard multiplier;
    const Bitboard *reach;
    int shift;  // 64 minus the bits of the index
};

// The reach of every occupancy of every square, rook squares then bishop
// squares: 2 to the power of the mask's bits entries a square.
constexpr int ROOKREACHES = 102400;
constexpr int BISHOPREACHES = 5248;

// Every table of the attack questions, in one object: filled once before
// main (attacks.cpp) and read-only after. The squares a stepping piece on a
// square reaches, the squares between two aligned squares and the whole line
// through them (0 when not aligned), the sliders' entries and their reaches.
struct AttackTables {
    Bitboard knight[64];
    Bitboard king[64];
    Bitboard pawn[2][64];  // [colour]: the two squares a pawn of that colour takes on
    Bitboard between[64][64];
    Bitboard line[64][64];
    Bitboard lines[64];      // the rook's reach on an empty board
    Bitboard diagonals[64];  // the bishop's
    SliderEntry rook[64];
    SliderEntry bishop[64];
    Bitboard reaches[ROOKREACHES + BISHOPREACHES];
};
extern AttackTables attacktables;

ATTACKINLINE Bitboard sliderreach(const SliderEntry &e, Bitboard occupied) {
    return e.reach[((occupied & e.mask) * e.multiplier) >> e.shift];
}
ATTACKINLINE Bitboard rookreach(int sq, Bitboard occupied) { return sliderreach(attacktables.rook[sq], occupied); }
ATTACKINLINE Bitboard bishopreach(int sq, Bitboard occupied) { return sliderreach(attacktables.bishop[sq], occupied); }

ATTACKINLINE int firstbit(Bitboard b) { return std::countr_zero(b); }
ATTACKINLINE uint32_t bitcount(Bitboard b) { return uint32_t(std::popcount(b)); }
ATTACKINLINE bool onebit(Bitboard b) { return (b & (b - 1)) == 0; }  // at most one

// The pieces of a side's sets by type ([KING..PAWN]) that attack the square
// (a bit index) with the given squares occupied, the side being by. All
// five kinds are looked up at once: one test of the union costs less than a
// branch for each. A piece on the square itself attacks nothing there.
ATTACKINLINE Bitboard setattackers(const Bitboard *set, int sq, Bitboard occupied, int by) {
    return (attacktables.knight[sq] & set[KNIGHT]) | (attacktables.king[sq] & set[KING]) |
           (attacktables.pawn[by ^ 1][sq] & set[PAWN]) | (bishopreach(sq, occupied) & (set[BISHOP] | set[QUEEN])) |
           (rookreach(sq, occupied) & (set[ROOK] | set[QUEEN]));
}
ATTACKINLINE bool setattacked(const Bitboard *set, int sq, Bitboard occupied, int by) {
    return setattackers(set, sq, occupied, by) != 0;
}

// What constrains a side's moves: the checks of its king and its pins.
struct KingConstraints {
    Bitboard checkers;
    Bitboard pinned;    // own pieces alone between the king and an enemy slider on its line
    Bitboard evasions;  // targets that answer the check: all without one, none in double check
};

// The one finder of checks and pins: the king on the bit kingbit, its own
// pieces own, the enemy's sets theirs (the enemy being colour by).
ATTACKINLINE void findconstraints(const Bitboard *theirs, Bitboard own, Bitboard occupied, int kingbit, int by,
                                  KingConstraints &k) {
    k.checkers = (attacktables.knight[kingbit] & theirs[KNIGHT]) | (attacktables.pawn[by ^ 1][kingbit] & theirs[PAWN]) |
                 (attacktables.king[kingbit] & theirs[KING]);
    k.pinned = 0;
    const Bitboard snipers = (attacktables.lines[kingbit] & (theirs[ROOK] | theirs[QUEEN])) |
                             (attacktables.diagonals[kingbit] & (theirs[BISHOP] | theirs[QUEEN]));
    for (Bitboard b = snipers; b != 0; b &= b - 1) {
        const int sq = firstbit(b);
        const Bitboard between = attacktables.between[kingbit][sq] & occupied;
        if (between == 0) k.checkers |= Bitboard(1) << sq;
        else if (onebit(between) && (between & own) != 0) k.pinned |= between;
    }
    if (k.checkers == 0) k.evasions = ~Bitboard(0);
    else if (onebit(k.checkers)) k.evasions = k.checkers | attacktables.between[kingbit][firstbit(k.checkers)];
    else k.evasions = 0;
}

// The constraints the position keeps for its side to move (checkers
// known), the king on kingbit.
ATTACKINLINE KingConstraints keptconstraints(const Position &pos, int kingbit) {
    KingConstraints k{pos.checkers, pos.pinned, ~Bitboard(0)};
    if (k.checkers == 0) return k;
    k.evasions = onebit(k.checkers) ? k.checkers | attacktables.between[kingbit][firstbit(k.checkers)] : 0;
    return k;
}

// Whether a move of an own piece other than the king from the bit from to
// the bit to keeps the king safe, castling and en passant aside.
ATTACKINLINE bool keepsking(const KingConstraints &k, int kingbit, int from, int to) {
    const Bitboard tobit = Bitboard(1) << to;
    if ((k.evasions & tobit) == 0) return false;
    return ((k.pinned >> from) & 1) == 0 || (attacktables.line[kingbit][from] & tobit) != 0;
}

}  // namespace attackdetail
