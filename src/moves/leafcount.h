// The leaf counter's parts, shared by the count of one position's leaves
// (lastply.cpp) and of the children of a leaf parent (childleaves.cpp): the
// view of a position the counter reads, and the counts of each piece's
// moves from the sets of squares, inlined into both entry points. Internal
// to moves/.
#pragma once

#include <cstring>
#include <initializer_list>

#include "moves/attacktable.h"
#include "moves/castling.h"
#include "moves/moves.h"

namespace leafdetail {

using namespace attackdetail;

constexpr Bitboard FILEA = 0x0101010101010101ull;
constexpr Bitboard FILEH = FILEA << 7;
constexpr Bitboard RANK1 = 0xFFull;
constexpr Bitboard rank(int r) { return RANK1 << (8 * r); }

// Counting the bits of a word is one instruction on nearly every x86-64
// processor, but not on the first ones, which a plain build must run on:
// the counters are built twice and the loader picks the build the
// processor can run. Clang 14 makes the clones but no symbol under the
// plain name for the callers in other files, so a clang build (the fuzz
// build) does without them.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__linux__) && !defined(__clang__)
#define COUNTBUILDS __attribute__((target_clones("popcnt", "default")))
#else
#define COUNTBUILDS
#endif
#define ALWAYSINLINE inline __attribute__((always_inline))

// A square's bit, inlined into the counters whatever their size.
ALWAYSINLINE Bitboard bitof(Square sq) { return Bitboard(1) << bitindex(sq); }

// What the counter reads of a position: its sets, castling rights, en
// passant square and the square of the mover's king (the head of its list).
struct LeafView {
    Bitboard occupied[2];
    Bitboard piece[2][8];  // [colour][type], as the position's pieceset
    int32_t castle[2][2];
    Square enpassant;
    Square kingsq;
};

inline void viewof(const Position &pos, int mover, LeafView &v) {
    static_assert(sizeof v.occupied == sizeof pos.occupied && sizeof v.piece == sizeof pos.pieceset &&
                  sizeof v.castle == sizeof pos.castle);
    memcpy(v.occupied, pos.occupied, sizeof v.occupied);
    memcpy(v.piece, pos.pieceset, sizeof v.piece);
    memcpy(v.castle, pos.castle, sizeof v.castle);
    v.enpassant = pos.enpassant;
    v.kingsq = kingpiece(pos, mover).pos;
}

// Moves generated, and of those the legal ones.
struct Tally {
    uint32_t pseudo;
    uint32_t legal;
};

// The mover, its king and the checks and pins of its side.
struct LeafState {
    int mover, enemy;
    int kingsq;   // the king's 0x88 square
    int kingbit;  // and its bit
    Bitboard occupied;
    Bitboard own;
    KingConstraints k;
};

// En passant removes two pieces from the king's lines and a pawn that may
// give check.
inline bool eplegal(const LeafView &v, const LeafState &s, int from, int to) {
    const int victim = s.mover == WHITE ? to + DOWN : to + UP;
    const Bitboard vbit = bitof(Square(victim));
    const Bitboard occupied = s.occupied ^ bitof(Square(from)) ^ bitof(Square(to)) ^ vbit;
    Bitboard theirs[8];
    memcpy(theirs, v.piece[s.enemy], sizeof theirs);
    theirs[PAWN] ^= vbit;
    return !setattacked(theirs, s.kingbit, occupied, s.enemy);
}

// Castling as makemove judges it: not out of check, not across or onto an
// attacked square (the b-square of long castling is not looked at). King
// and rook at home are what a castling flag promises; should they not be,
// the move is made and unmade on pos, whose view this is, to get
// makemove's own answer.
inline bool castlelegal(Position &pos, const LeafView &v, const LeafState &s, int kind) {
    const int mover = s.mover;
    const Square corner = kind == KIND_SHORT ? SHORTCORNER[mover] : LONGCORNER[mover];
    const int dir = kind == KIND_SHORT ? RIGHT : LEFT;
    if (s.kingsq != KINGHOME[mover] || (v.piece[mover][ROOK] & bitof(corner)) == 0) {
        const Move m = makemoveword(kingpiece(pos, mover).num, Square(KINGHOME[mover] + 2 * dir), kind);
        const int ok = makemove(pos, m) == 0;
        unmakemove(pos);
        return ok;
    }
    const Bitboard *theirs = v.piece[s.enemy];
    return s.k.checkers == 0 && (setattackers(theirs, bitindex(Square(s.kingsq + dir)), s.occupied, s.enemy) |
                                 setattackers(theirs, bitindex(Square(s.kingsq + 2 * dir)), s.occupied, s.enemy)) == 0;
}

// Chess960 castlings, each judged by makemove on pos, whose view this is;
// kept out of the standard path's code.
[[gnu::cold, gnu::noinline]] inline void castle960count(Position &pos, Tally &n) {
    const PieceRecord &king = kingpiece(pos, sidetomove(pos));
    Move castlings[2];
    const Move *end = castlings960(pos, castlings, sidetomove(pos), king.num, king.pos);
    for (const Move *m = castlings; m != end; m++) {
        n.pseudo++;
        n.legal += makemove(pos, *m) == 0;
        unmakemove(pos);
    }
}

// The king's moves: castling, then its steps, each legal when the target
// is not attacked with the king off its square (a ray through it counts).
// MAY960: pos may be a Chess960 position (childleafcounts knows it is not).
template <bool MAY960>
ALWAYSINLINE void countking(Position &pos, const LeafView &v, Tally &n, const LeafState &s) {
    const int home = KINGHOME[s.mover];
    const auto empty = [&s](int sq) { return (s.occupied & bitof(Square(sq))) == 0; };
    if (MAY960 && pos.chess960) [[unlikely]] {
        castle960count(pos, n);
    } else {
        if (v.castle[s.mover][SHORTSIDE] && empty(home + RIGHT) && empty(home + 2 * RIGHT)) {
            n.pseudo++;
            if (castlelegal(pos, v, s, KIND_SHORT)) n.legal++;
        }
        if (v.castle[s.mover][LONGSIDE] && empty(home + LEFT) && empty(home + 2 * LEFT) && empty(home + 3 * LEFT)) {
            n.pseudo++;
            if (castlelegal(pos, v, s, KIND_LONG)) n.legal++;
        }
    }
    const Bitboard targets = attacktables.king[s.kingbit] & ~s.own;
    n.pseudo += bitcount(targets);
    const Bitboard lifted = s.occupied ^ (Bitboard(1) << s.kingbit);
    for (Bitboard t = targets; t != 0; t &= t - 1) {
        if (!setattacked(v.piece[s.enemy], firstbit(t), lifted, s.enemy)) n.legal++;
    }
}

// A piece's targets: all of them generated, those in legal its legal ones;
// FREE (neither check nor pin) counts the generated ones alone, all legal.
template <bool FREE>
ALWAYSINLINE void addtargets(Tally &n, Bitboard targets, Bitboard legal) {
    n.pseudo += bitcount(targets);
    if (!FREE) n.legal += bitcount(targets & legal);
}

// What a piece on sq may reach: the evasions, and a pinned one only along
// its pin line.
ALWAYSINLINE Bitboard allowed(const LeafState &s, int sq) {
    const Bitboard bit = Bitboard(1) << sq;
    return (s.k.pinned & bit) != 0 ? s.k.evasions & attacktables.line[s.kingbit][sq] : s.k.evasions;
}

// The steps of a set of pawns, all with the same squares allowed: captures,
// the push and the double step, a step onto the last rank four moves (one a
// promotion piece).
template <int C, bool FREE>
ALWAYSINLINE void countpawns(const LeafView &v, Tally &n, const LeafState &s, Bitboard pawns, Bitboard legal) {
    const Bitboard empty = ~s.occupied;
    const Bitboard enemies = v.occupied[C ^ 1];
    constexpr Bitboard LAST = rank(C == WHITE ? 7 : 0);
    constexpr Bitboard SECOND = rank(C == WHITE ? 1 : 6);
    const auto forward = [](Bitboard b, int by) { return C == WHITE ? b << by : b >> by; };
    const Bitboard push = forward(pawns, 8) & empty;
    const Bitboard twice = forward(forward(pawns & SECOND, 8) & empty, 8) & empty;
    // Towards the a-file and towards the h-file, as seen from White.
    const Bitboard west = forward(pawns & ~FILEA, C == WHITE ? 7 : 9) & enemies;
    const Bitboard east = forward(pawns & ~FILEH, C == WHITE ? 9 : 7) & enemies;
    // Two pawns may take on one square: each direction is counted apart.
    for (const Bitboard t : {push, west, east}) {
        n.pseudo += bitcount(t) + 3 * bitcount(t & LAST);
        if (FREE) continue;
        const Bitboard l = t & legal;
        n.legal += bitcount(l) + 3 * bitcount(l & LAST);
    }
    addtargets<FREE>(n, twice, legal);
}

// The moves of the pieces other than the king, en passant aside.
template <int C, bool FREE>
ALWAYSINLINE void countpieces(const LeafView &v, Tally &n, const LeafState &s) {
    const Bitboard *mine = v.piece[C];
    const Bitboard targets = ~s.own;
    for (Bitboard b = mine[KNIGHT]; b != 0; b &= b - 1) {
        const int sq = firstbit(b);
        addtargets<FREE>(n, attacktables.knight[sq] & targets, allowed(s, sq));
    }
    for (Bitboard b = mine[BISHOP] | mine[QUEEN]; b != 0; b &= b - 1) {
        const int sq = firstbit(b);
        addtargets<FREE>(n, bishopreach(sq, s.occupied) & targets, allowed(s, sq));
    }
    for (Bitboard b = mine[ROOK] | mine[QUEEN]; b != 0; b &= b - 1) {
        const int sq = firstbit(b);
        addtargets<FREE>(n, rookreach(sq, s.occupied) & targets, allowed(s, sq));
    }
    const Bitboard pawns = mine[PAWN];
    countpawns<C, FREE>(v, n, s, pawns & ~s.k.pinned, s.k.evasions);
    for (Bitboard p = pawns & s.k.pinned; p != 0; p &= p - 1) {
        const int sq = firstbit(p);
        countpawns<C, FREE>(v, n, s, Bitboard(1) << sq, allowed(s, sq));
    }
    if (FREE) n.legal = n.pseudo;
}

// En passant onto an empty square.
template <int C>
ALWAYSINLINE void countenpassant(const LeafView &v, Tally &n, const LeafState &s) {
    const Square ep = v.enpassant;
    if (ep == 0 || !onboard(ep) || (bitof(ep) & s.occupied) != 0) return;
    for (Bitboard p = attacktables.pawn[C ^ 1][bitindex(ep)] & v.piece[C][PAWN]; p != 0; p &= p - 1) {
        n.pseudo++;
        if (eplegal(v, s, squareofbit(firstbit(p)), ep)) n.legal++;
    }
}

// The count of the view's position, C to move; pos is the position the view
// was taken of, or (childleafcounts) one whose castling needs no making.
template <int C, bool MAY960>
ALWAYSINLINE void countleaves(Position &pos, const LeafView &v, const KingConstraints *known, LeafCount &out) {
    LeafState s;
    s.mover = C;
    s.enemy = C ^ 1;
    s.kingsq = v.kingsq;
    s.kingbit = bitindex(v.kingsq);
    s.own = v.occupied[C];
    s.occupied = s.own | v.occupied[C ^ 1];
    const Bitboard *mine = v.piece[C];
    if (known != nullptr) s.k = *known;
    else findconstraints(v.piece[C ^ 1], s.own, s.occupied, s.kingbit, C ^ 1, s.k);

    Tally n{0, 0};
    if (s.k.checkers == 0 && s.k.pinned == 0) countpieces<C, true>(v, n, s);
    else countpieces<C, false>(v, n, s);
    countenpassant<C>(v, n, s);
    // Each king record of the list counts the moves of the king at its
    // head, as this counter always has: only a set-up that failed its check
    // holds two.
    Tally kings{0, 0};
    countking<MAY960>(pos, v, kings, s);
    const uint32_t nkings = bitcount(mine[KING]);
    out.pseudo = n.pseudo + kings.pseudo * nkings;
    out.legal = n.legal + kings.legal * nkings;
    out.incheck = s.k.checkers != 0;
}

// One king, heading the colour's list and standing where its cell says.
inline bool soundking(const Position &pos, int colour) {
    const PieceRecord *king = firstpiece(pos, colour);
    return king != nullptr && king->type == KING && onboard(king->pos) &&
           pos.board[king->pos] == makecell(king->num, colour, KING) &&
           pos.pieceset[colour][KING] == bitof(king->pos);
}

// Every castling right held with king and rook at home, so that no castling
// of a position below needs makemove's answer.
inline bool castlingathome(const Position &pos) {
    for (int c = WHITE; c <= BLACK; c++) {
        for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
            const Square corner = side == SHORTSIDE ? SHORTCORNER[c] : LONGCORNER[c];
            if (pos.castle[c][side] && (kingpiece(pos, c).pos != KINGHOME[c] ||
                                        (pos.pieceset[c][ROOK] & bitof(corner)) == 0)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace leafdetail
