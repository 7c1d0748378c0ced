// Sets of squares as 64-bit words, for the legal count: the pieces are put
// into sets once per position, and then a piece's moves are one lookup or a
// few ray ends and a bit count instead of a walk over the board. Bit
// file * 8 + rank stands for a square, so a step to the next rank is one
// bit up and a step to the next file eight; a shift that leaves the board
// sideways leaves the word, and one that wraps round a file's end lands on
// the first or last rank, where a mask takes it off. Internal to moves/.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "position/position.h"

namespace squaresets {

using Set = uint64_t;

constexpr int setindex(int sq) { return (sq & 7) | ((sq >> 1) & 0x38); }   // 0x88 square to bit
constexpr int squareat(int bit) { return ((bit >> 3) << 4) | (bit & 7); }  // and back
constexpr Set bitof(int sq) { return Set(1) << setindex(sq); }

constexpr Set RANK1 = 0x0101010101010101ull;  // the first rank of every file
constexpr Set ranks(int rank) { return RANK1 << rank; }

// The eight directions, the four along lines first; in each half the first
// two raise the bit index and the others lower it, so the nearest piece on
// a ray is its lowest or highest bit.
enum Direction { N_UP,
                 N_RIGHT,
                 N_DOWN,
                 N_LEFT,
                 N_RIGHTUP,
                 N_RIGHTDOWN,
                 N_LEFTDOWN,
                 N_LEFTUP };
constexpr int DIRSTEP[8] = {UP, RIGHT, DOWN, LEFT, RIGHT + UP, RIGHT + DOWN, LEFT + DOWN, LEFT + UP};
constexpr bool lowfirst(int d) { return (d & 2) == 0; }

struct Tables {
    Set bit[BOARDSIZE];  // by 0x88 square: its bit, 0 off the board
    Set ray[8][64];      // the squares from a square to the edge, itself excluded
    Set lines[64];       // the four rays along rank and file together
    Set diagonals[64];   // and the four diagonal ones
    Set knight[64];
    Set king[64];
    Set pawn[2][64];  // what a pawn of the colour on the square attacks
};

constexpr Tables maketables() {
    Tables t{};
    constexpr int jumps[8] = {RIGHT + 2 * DOWN, RIGHT + 2 * UP, 2 * RIGHT + DOWN, 2 * RIGHT + UP,
                              LEFT + 2 * UP, LEFT + 2 * DOWN, 2 * LEFT + UP, 2 * LEFT + DOWN};
    for (int b = 0; b < 64; b++) {
        const int sq = squareat(b);
        t.bit[sq] = Set(1) << b;
        for (int d = 0; d < 8; d++) {
            for (int s = sq + DIRSTEP[d]; onboard(s); s += DIRSTEP[d]) t.ray[d][b] |= bitof(s);
            (d < 4 ? t.lines : t.diagonals)[b] |= t.ray[d][b];
            const int s = sq + DIRSTEP[d];
            if (onboard(s)) t.king[b] |= bitof(s);
        }
        for (int j : jumps) {
            if (onboard(sq + j)) t.knight[b] |= bitof(sq + j);
        }
        for (int side : {LEFT, RIGHT}) {
            if (onboard(sq + UP + side)) t.pawn[WHITE][b] |= bitof(sq + UP + side);
            if (onboard(sq + DOWN + side)) t.pawn[BLACK][b] |= bitof(sq + DOWN + side);
        }
    }
    return t;
}
inline constexpr Tables tables = maketables();

// Bit counts and scans without depending on the processor's instructions.
constexpr int count(Set x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((x * 0x0101010101010101ull) >> 56);
}
inline int lowest(Set x) { return __builtin_ctzll(x); }
inline int highest(Set x) { return 63 - __builtin_clzll(x); }

// The first piece on a ray that holds one.
template <int D>
inline int firstof(Set hit) { return lowfirst(D) ? lowest(hit) : highest(hit); }

// The squares of the ray up to and with its first piece.
template <int D>
inline Set rayto(int b, Set occupied) {
    const Set ray = tables.ray[D][b];
    const Set hit = ray & occupied;
    if (hit == 0) return ray;
    return ray ^ tables.ray[D][firstof<D>(hit)];
}
inline Set lines(int b, Set occupied) {
    return rayto<N_UP>(b, occupied) | rayto<N_RIGHT>(b, occupied) | rayto<N_DOWN>(b, occupied) |
           rayto<N_LEFT>(b, occupied);
}
inline Set diagonals(int b, Set occupied) {
    return rayto<N_RIGHTUP>(b, occupied) | rayto<N_RIGHTDOWN>(b, occupied) | rayto<N_LEFTDOWN>(b, occupied) |
           rayto<N_LEFTUP>(b, occupied);
}

// Whether the first piece on the ray is one of the sliders, which stand
// among the occupied squares.
template <int D>
inline bool slideron(int b, Set occupied, Set sliders) {
    const Set ray = tables.ray[D][b];
    if ((ray & sliders) == 0) return false;
    return ((Set(1) << firstof<D>(ray & occupied)) & sliders) != 0;
}

}  // namespace squaresets
