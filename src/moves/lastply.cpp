// The last ply of a tree count: the moves of the position whose moves are the
// leaves, counted as genmoves would generate them and each judged as makemove
// would judge it, without making it and without touching the MoveList. The
// sets of squares beside the board give each piece's targets as one word:
// its generated moves are the word's squares, and its legal ones those that
// stay on its pin line and, in check, take the checker or step between. The
// king's steps are judged one by one with the king lifted; castling and en
// passant, whose tests are unusual, as makemove judges them. The counter
// reads a copy of the sets, so the ply above can hand it each of its moves'
// positions without making the moves (childleafcounts). The counters that
// add these up are search/treecount.cpp's.
#include <cstring>
#include <initializer_list>

#include "moves/attacktable.h"
#include "moves/castling.h"
#include "moves/moves.h"

namespace {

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

void viewof(const Position &pos, int mover, LeafView &v) {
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
bool eplegal(const LeafView &v, const LeafState &s, int from, int to) {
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
bool castlelegal(Position &pos, const LeafView &v, const LeafState &s, int kind) {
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
[[gnu::cold, gnu::noinline]] void castle960count(Position &pos, Tally &n) {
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
    const Bitboard targets = settables.king[s.kingbit] & ~s.own;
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
    return (s.k.pinned & bit) != 0 ? s.k.evasions & settables.line[s.kingbit][sq] : s.k.evasions;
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
        addtargets<FREE>(n, settables.knight[sq] & targets, allowed(s, sq));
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
    for (Bitboard p = settables.pawn[C ^ 1][bitindex(ep)] & v.piece[C][PAWN]; p != 0; p &= p - 1) {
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
bool soundking(const Position &pos, int colour) {
    const PieceRecord *king = firstpiece(pos, colour);
    return king != nullptr && king->type == KING && onboard(king->pos) &&
           pos.board[king->pos] == makecell(king->num, colour, KING) &&
           pos.pieceset[colour][KING] == bitof(king->pos);
}

// Every castling right held with king and rook at home, so that no castling
// of a position below needs makemove's answer.
bool castlingathome(const Position &pos) {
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
            if (!targets(sq, settables.knight[sq] & free, KNIGHT, KIND_NORMAL)) return false;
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
            for (Bitboard p = settables.pawn[O][bitindex(ep)] & pawnset; p != 0; p &= p - 1) {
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
        for (Bitboard t = settables.king[kingbit] & free; t != 0; t &= t - 1) {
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

COUNTBUILDS void lastplycount(Position &pos, LeafCount &n) {
    LeafView v;
    viewof(pos, sidetomove(pos), v);
    // The checks and pins the position keeps are those of the king heading
    // the list, which the view's king is.
    knowconstraints(pos);
    KingConstraints kept;
    const KingConstraints *known = nullptr;
    if (pos.checkers != NOCONSTRAINTS) {
        kept = keptconstraints(pos, bitindex(v.kingsq));
        known = &kept;
    }
    if (sidetomove(pos) == WHITE) countleaves<WHITE, true>(pos, v, known, n);
    else countleaves<BLACK, true>(pos, v, known, n);
}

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
