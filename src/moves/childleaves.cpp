// The children of a leaf parent counted without making them: each move of
// the parent is applied to a copy of the sets the leaf counter reads
// (childview), judged as makemove would judge it, and its leaves counted
// there. The tree count's ply above the last hands its positions over this
// way (childleafcounts).
#include "moves/leafcount.h"

using namespace leafdetail;

namespace {

// A move of the parent, C to move, as the children are made of it: its
// squares (0x88), the type that moves, and its kind (the capture bit aside).
struct ChildMove {
    Square from, to;
    uint8_t type;
    uint8_t kind;
};

// The view after move m of the parent (its view for the other side in
// base): the sets, rights and en passant square makemove would leave.
// Answers whether makemove would accept it, where the constraints of the
// parent's king (kingsq, k) do not tell: a move of the king, castling, en
// passant.
template <int C>
ALWAYSINLINE bool childview(const Position &pos, const ChildMove &m, Square kingsq, const LeafView &base, LeafView &v) {
    constexpr int O = C ^ 1;
    v = base;
    const Square from = m.from, to = m.to;
    const int kind = m.kind;
    const Bitboard frombit = bitof(from), tobit = bitof(to);
    v.occupied[C] ^= frombit | tobit;
    v.piece[C][m.type] ^= frombit;
    v.piece[C][kind >= KIND_PROMQ ? promotype(kind) : m.type] ^= tobit;
    if ((v.occupied[O] & tobit) != 0) {
        const int taken = celltype(pos.board[to]);
        v.occupied[O] ^= tobit;
        v.piece[O][taken] ^= tobit;
        if (taken == ROOK) {
            if (v.castle[O][SHORTSIDE] && to == SHORTCORNER[O]) v.castle[O][SHORTSIDE] = 0;
            else if (v.castle[O][LONGSIDE] && to == LONGCORNER[O]) v.castle[O][LONGSIDE] = 0;
        }
    }
    v.enpassant = 0;
    Square king = kingsq;
    Bitboard also = 0;  // squares besides the king's that must not be attacked
    switch (kind) {
    case KIND_SHORT:
    case KIND_LONG: {
        const bool isshort = kind == KIND_SHORT;
        const Bitboard rook = bitof(isshort ? SHORTCORNER[C] : LONGCORNER[C]) |
                              bitof(isshort ? SHORTROOK[C] : LONGROOK[C]);
        v.occupied[C] ^= rook;
        v.piece[C][ROOK] ^= rook;
        v.castle[C][SHORTSIDE] = v.castle[C][LONGSIDE] = 0;
        king = to;
        also = bitof(KINGHOME[C]) | bitof(isshort ? SHORTROOK[C] : LONGROOK[C]);
        break;
    }
    case KIND_KING:
        v.castle[C][SHORTSIDE] = v.castle[C][LONGSIDE] = 0;
        return true;
    case KIND_ROOK:
        if (v.castle[C][SHORTSIDE] && from == SHORTCORNER[C]) v.castle[C][SHORTSIDE] = 0;
        else if (v.castle[C][LONGSIDE] && from == LONGCORNER[C]) v.castle[C][LONGSIDE] = 0;
        return true;
    case KIND_DOUBLE: {
        // Set only when an enemy pawn stands beside the arrival square.
        const Bitboard beside = ((tobit & ~FILEA) >> 1) | ((tobit & ~FILEH) << 1);
        if ((beside & v.piece[O][PAWN]) != 0) v.enpassant = Square(C == WHITE ? to + DOWN : to + UP);
        return true;
    }
    case KIND_EP: {
        const Bitboard victim = bitof(Square(C == WHITE ? to + DOWN : to + UP));
        v.occupied[O] ^= victim;
        v.piece[O][PAWN] ^= victim;
        break;
    }
    default:
        return true;
    }
    const Bitboard occupied = v.occupied[WHITE] | v.occupied[BLACK];
    if (setattacked(v.piece[O], bitindex(king), occupied, O)) return false;
    for (; also != 0; also &= also - 1) {
        if (setattacked(v.piece[O], firstbit(also), occupied, O)) return false;
    }
    return true;
}

// The children of the parent, C to move, one by one: every move genmoves
// would list (in another order: the counts do not depend on it), judged as
// makemove would judge it, and each legal one's count put in out.
template <int C>
struct Children {
    static constexpr int O = C ^ 1;
    Position &pos;
    ChildLeaves &out;
    LeafView base;
    Square kingsq;
    int kingbit;
    Bitboard occupied, own;
    KingConstraints k;

    Children(Position &p, ChildLeaves &o) : pos(p), out(o) {
        viewof(pos, O, base);
        kingsq = kingpiece(pos, C).pos;
        kingbit = bitindex(kingsq);
        own = pos.occupied[C];
        occupied = own | pos.occupied[O];
        findconstraints(pos.pieceset[O], own, occupied, kingbit, O, k);
        out.legal = out.illegal = 0;
    }

    // The moves not found illegal yet, their children counted at the end
    // in one loop (a single copy of the counter's code).
    ChildMove moves[MAXMOVES];
    uint32_t n = 0;

    // A move to count; false when there is no room for it.
    ALWAYSINLINE bool count(const ChildMove &m) {
        if (n == unsigned(MAXMOVES)) return false;
        moves[n++] = m;
        return true;
    }
    // A move of a piece other than the king, neither castling nor en
    // passant: judged from the constraints first.
    ALWAYSINLINE bool ordinary(int from, int to, int type, int kind) {
        if (!keepsking(k, kingbit, from, to)) {
            out.illegal++;
            return true;
        }
        return count(ChildMove{squareofbit(from), squareofbit(to), uint8_t(type), uint8_t(kind)});
    }
    ALWAYSINLINE bool targets(int from, Bitboard to, int type, int kind) {
        for (; to != 0; to &= to - 1) {
            if (!ordinary(from, firstbit(to), type, kind)) return false;
        }
        return true;
    }
    // Pawn moves to the squares of to, each from the square by back bits
    // behind; onto the last rank four promotions.
    ALWAYSINLINE bool pawns(Bitboard to, int back, int kind) {
        constexpr Bitboard LAST = rank(C == WHITE ? 7 : 0);
        for (; to != 0; to &= to - 1) {
            const int t = firstbit(to);
            const int from = C == WHITE ? t - back : t + back;
            if (((Bitboard(1) << t) & LAST) == 0) {
                if (!ordinary(from, t, PAWN, kind)) return false;
                continue;
            }
            for (int promotion = KIND_PROMQ; promotion <= KIND_PROMN; promotion++) {
                if (!ordinary(from, t, PAWN, promotion)) return false;
            }
        }
        return true;
    }

    // The moves, each judged where the constraints tell; false where there
    // is no room for them. Apart from the counting, which needs no copy of
    // its own.
    __attribute__((noinline)) bool all() {
        const Bitboard *mine = pos.pieceset[C];
        const Bitboard free = ~own;
        for (Bitboard b = mine[KNIGHT]; b != 0; b &= b - 1) {
            const int sq = firstbit(b);
            if (!targets(sq, attacktables.knight[sq] & free, KNIGHT, KIND_NORMAL)) return false;
        }
        for (Bitboard b = mine[BISHOP] | mine[QUEEN]; b != 0; b &= b - 1) {
            const int sq = firstbit(b);
            const int type = (mine[QUEEN] >> sq & 1) != 0 ? QUEEN : BISHOP;
            if (!targets(sq, bishopreach(sq, occupied) & free, type, KIND_NORMAL)) return false;
        }
        for (Bitboard b = mine[ROOK] | mine[QUEEN]; b != 0; b &= b - 1) {
            const int sq = firstbit(b);
            const bool queen = (mine[QUEEN] >> sq & 1) != 0;
            if (!targets(sq, rookreach(sq, occupied) & free, queen ? QUEEN : ROOK, queen ? KIND_NORMAL : KIND_ROOK))
                return false;
        }
        // Pawns: the push, the double step, the captures to either side.
        constexpr Bitboard SECOND = rank(C == WHITE ? 1 : 6);
        const auto forward = [](Bitboard b, int by) { return C == WHITE ? b << by : b >> by; };
        const Bitboard pawnset = mine[PAWN], empty = ~occupied, enemies = pos.occupied[O];
        const Bitboard push = forward(pawnset, 8) & empty;
        if (!pawns(push, 8, KIND_NORMAL) || !pawns(forward(forward(pawnset & SECOND, 8) & empty, 8) & empty, 16, KIND_DOUBLE) ||
            !pawns(forward(pawnset & ~FILEA, C == WHITE ? 7 : 9) & enemies, C == WHITE ? 7 : 9, KIND_NORMAL) ||
            !pawns(forward(pawnset & ~FILEH, C == WHITE ? 9 : 7) & enemies, C == WHITE ? 9 : 7, KIND_NORMAL)) {
            return false;
        }
        const Square ep = pos.enpassant;
        if (ep != 0 && onboard(ep) && (bitof(ep) & occupied) == 0) {
            for (Bitboard p = attacktables.pawn[O][bitindex(ep)] & pawnset; p != 0; p &= p - 1) {
                if (!count(ChildMove{squareofbit(firstbit(p)), ep, PAWN, KIND_EP})) return false;
            }
        }
        // The king: castling as genmoves lists it, then the steps, each
        // legal when its target is not attacked with the king lifted.
        const int home = KINGHOME[C];
        const auto isempty = [this](int sq) { return (occupied & bitof(Square(sq))) == 0; };
        if (pos.castle[C][SHORTSIDE] && isempty(home + RIGHT) && isempty(home + 2 * RIGHT) &&
            !count(ChildMove{kingsq, Square(home + 2 * RIGHT), KING, KIND_SHORT})) {
            return false;
        }
        if (pos.castle[C][LONGSIDE] && isempty(home + LEFT) && isempty(home + 2 * LEFT) && isempty(home + 3 * LEFT) &&
            !count(ChildMove{kingsq, Square(home + 2 * LEFT), KING, KIND_LONG})) {
            return false;
        }
        const Bitboard lifted = occupied ^ (Bitboard(1) << kingbit);
        for (Bitboard t = attacktables.king[kingbit] & free; t != 0; t &= t - 1) {
            const int to = firstbit(t);
            if (setattacked(pos.pieceset[O], to, lifted, O)) {
                out.illegal++;
            } else if (!count(ChildMove{kingsq, squareofbit(to), KING, KIND_KING})) {
                return false;
            }
        }
        return true;
    }

    // The children of the moves found, counted.
    ALWAYSINLINE void countall() {
        for (uint32_t i = 0; i < n; i++) {
            LeafView v;
            if (childview<C>(pos, moves[i], kingsq, base, v))
                countleaves<O, false>(pos, v, nullptr, out.child[out.legal++]);
            else out.illegal++;
        }
    }
};

}  // namespace

COUNTBUILDS bool childleafcounts(Position &pos, ChildLeaves &out) {
    // makemove turns every move away with the history full; a broken king
    // or castling right, and Chess960 castling, need makemove's own answers,
    // and so does a move that takes a king (the side to move attacks it).
    const int mover = sidetomove(pos);
    if (pos.omoves >= unsigned(MAXHISTORY) || pos.chess960 || !soundking(pos, WHITE) || !soundking(pos, BLACK) ||
        !castlingathome(pos) || attacked(pos, kingpiece(pos, mover ^ 1).pos, mover)) {
        return false;
    }
    if (mover == WHITE) {
        Children<WHITE> children(pos, out);
        if (!children.all()) return false;
        children.countall();
    } else {
        Children<BLACK> children(pos, out);
        if (!children.all()) return false;
        children.countall();
    }
    return true;
}
