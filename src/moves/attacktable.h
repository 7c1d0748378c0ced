// The difference table of the attack tests, the reach test built on it, the
// named steps of the pieces, and the checks and pins of a king from which
// moves are judged without making them; shared by attacks.cpp, the legal
// count in legality.cpp and the last-ply counter in lastply.cpp, otherwise
// internal to moves/.
#pragma once

#include <cstdint>

#include "position/position.h"

namespace attackdetail {

// The unit steps of the sliders, the king and the knight.
constexpr int ORTHOSTEPS[4] = {UP, DOWN, RIGHT, LEFT};
constexpr int DIAGSTEPS[4] = {RIGHT + UP, LEFT + UP, RIGHT + DOWN, LEFT + DOWN};
constexpr int KINGSTEPS[8] = {UP, DOWN, RIGHT + DOWN, LEFT + UP, RIGHT, LEFT, RIGHT + UP, LEFT + DOWN};
constexpr int KNIGHTJUMPS[8] = {RIGHT + 2 * DOWN, RIGHT + 2 * UP, 2 * RIGHT + DOWN, 2 * RIGHT + UP,
                                LEFT + 2 * UP, LEFT + 2 * DOWN, 2 * LEFT + UP, 2 * LEFT + DOWN};

// On a 0x88 board the difference t - p of two on-board squares fixes their
// file and rank distance, so one table indexed by it tells which piece types
// standing on p could reach t, and in which unit step. Most records of a list
// are dismissed by one lookup; rays are walked only when aligned.
constexpr int DIFFOFFSET = 119;  // differences -119 to 119
constexpr int DIFFTABLESIZE = 2 * DIFFOFFSET + 1;
constexpr uint8_t typebit(int type) { return uint8_t(1 << type); }  // KING..KNIGHT: bits 1-5
constexpr uint8_t WHITEPAWNBIT = 1 << 6;
constexpr uint8_t BLACKPAWNBIT = 1 << 7;
// The reach bit of each record type, by the record's colour; types 0 and 7
// (possible only in a set-up that failed its check) attack nothing.
constexpr uint8_t TYPEBITS[2][8] = {
    {0, typebit(KING), typebit(QUEEN), typebit(ROOK), typebit(BISHOP), typebit(KNIGHT), WHITEPAWNBIT, 0},
    {0, typebit(KING), typebit(QUEEN), typebit(ROOK), typebit(BISHOP), typebit(KNIGHT), BLACKPAWNBIT, 0},
};

struct AttackTable {
    uint8_t reach[DIFFTABLESIZE];  // typebit()s and pawn bits that can attack across the difference
    int8_t step[DIFFTABLESIZE];    // unit step along a shared rank, file or diagonal, else 0
};

constexpr AttackTable makeattacktable() {
    AttackTable a{};
    for (int df = -7; df <= 7; df++) {
        for (int dr = -7; dr <= 7; dr++) {
            if (df == 0 && dr == 0) continue;
            const int i = df * 16 + dr + DIFFOFFSET;
            const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
            const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
            if (df == 0 || dr == 0) {
                a.reach[i] |= typebit(ROOK) | typebit(QUEEN);
                a.step[i] = int8_t(sf * RIGHT + sr * UP);
            } else if (adf == adr) {
                a.reach[i] |= typebit(BISHOP) | typebit(QUEEN);
                a.step[i] = int8_t(sf * RIGHT + sr * UP);
            }
            if (adf <= 1 && adr <= 1) a.reach[i] |= typebit(KING);
            if ((adf == 1 && adr == 2) || (adf == 2 && adr == 1)) a.reach[i] |= typebit(KNIGHT);
            // A white pawn takes one rank up, a black pawn one rank down.
            if (adf == 1 && dr == 1) a.reach[i] |= WHITEPAWNBIT;
            if (adf == 1 && dr == -1) a.reach[i] |= BLACKPAWNBIT;
        }
    }
    return a;
}
inline constexpr AttackTable attacktable = makeattacktable();

constexpr uint8_t SLIDERBITS = typebit(QUEEN) | typebit(ROOK) | typebit(BISHOP);

// Index of the difference t - p in the table; both squares on the board.
constexpr int diffindex(int p, int t) { return t - p + DIFFOFFSET; }

// Empty squares all the way from f to t along the step.
inline bool rayclear(const Position &pos, Square f, Square t, int step) {
    for (Square s = Square(f + step); s != t; s = Square(s + step)) {
        if (pos.board[s] != EMPTY) return false;
    }
    return true;
}

// Unit step from one square to another on a shared rank, file or diagonal,
// 0 when they are not aligned; both on the board.
inline int stepbetween(int from, int to) { return attacktable.step[diffindex(from, to)]; }

// What constrains the side to move: the checks of its king and its pins.
struct KingState {
    int kingsq;
    int nchecks;                // pieces giving check; from 2 on only king moves help
    int checksq;                // square of the single checker
    int checkstep;              // step from the king towards a sliding checker, 0 for a jump
    int8_t pinstep[MAXPIECES];  // per piece number: step from the king along its pin, 0 if free
    int npins;
};

// A move of a piece other than the king to t, neither castling nor en
// passant: legal when it keeps to its pin line and, in check, takes the
// single checker or steps between it and the king.
inline bool keepsking(const KingState &k, int t, int pin) {
    if (pin != 0 && stepbetween(k.kingsq, t) != pin) return false;
    if (k.nchecks == 0) return true;
    if (k.nchecks > 1) return false;
    if (t == k.checksq) return true;
    return k.checkstep != 0 && stepbetween(k.kingsq, t) == k.checkstep && stepbetween(t, k.checksq) == k.checkstep;
}

// Whether a piece with the reach bit on p reaches t. Both squares must be on
// the board for the table; an off-board one reaches nothing.
inline bool reaches(const Position &pos, Square p, Square t, uint8_t bit) {
    if (((p | t) & 0x88) != 0) return false;
    const int i = int(t) - int(p) + DIFFOFFSET;
    if ((attacktable.reach[i] & bit) == 0) return false;
    if ((bit & SLIDERBITS) == 0) return true;
    return rayclear(pos, p, t, attacktable.step[i]);
}

// ---- The same questions asked of the sets of squares kept beside the
// board (position.h): a square is a bit index there, rank * 8 + file.

// The squares a stepping piece on a square reaches, the squares between two
// aligned squares and the whole line through them (0 when not aligned).
struct SetTables {
    Bitboard knight[64];
    Bitboard king[64];
    Bitboard pawn[2][64];  // [colour]: the two squares a pawn of that colour takes on
    Bitboard between[64][64];
    Bitboard line[64][64];
};
extern SetTables settables;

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
extern SliderEntry rookentries[64];
extern SliderEntry bishopentries[64];

inline Bitboard sliderreach(const SliderEntry &e, Bitboard occupied) {
    return e.reach[((occupied & e.mask) * e.multiplier) >> e.shift];
}
inline Bitboard rookreach(int sq, Bitboard occupied) { return sliderreach(rookentries[sq], occupied); }
inline Bitboard bishopreach(int sq, Bitboard occupied) { return sliderreach(bishopentries[sq], occupied); }

// The colour's pieces that attack the square (a bit index) with the given
// squares occupied; the colour's sets are the position's. All five kinds
// are looked up at once: one test of the union costs less than a branch
// for each.
inline Bitboard setattackers(const Position &pos, int sq, Bitboard occupied, int by) {
    const Bitboard *set = pos.pieceset[by];
    return (settables.knight[sq] & set[KNIGHT]) | (settables.king[sq] & set[KING]) |
           (settables.pawn[by ^ 1][sq] & set[PAWN]) | (bishopreach(sq, occupied) & (set[BISHOP] | set[QUEEN])) |
           (rookreach(sq, occupied) & (set[ROOK] | set[QUEEN]));
}
inline bool setattacked(const Position &pos, int sq, Bitboard occupied, int by) { return setattackers(pos, sq, occupied, by) != 0; }

// Finds the checkers of the mover's king (k.kingsq set by the caller) and
// the mover's pinned pieces, from the enemy list and the board.
void findchecksandpins(Position &pos, KingState &k, int mover);

// Whether a square is attacked by a colour, read off the board alone (the
// piece lists are not looked at), so that a move can be tried by changing
// cells without making it.
bool boardattacked(const Position &pos, int sq, int by);

}  // namespace attackdetail
