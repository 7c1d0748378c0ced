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
    const Bitboard vbit = squarebit(Square(victim));
    const Bitboard occupied = s.occupied ^ squarebit(Square(from)) ^ squarebit(Square(to)) ^ vbit;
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
    if (s.kingsq != KINGHOME[mover] || (v.piece[mover][ROOK] & squarebit(corner)) == 0) {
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
ALWAYSINLINE void countking(Position &pos, const LeafView &v, Tally &n, const LeafState &s) {
    const int home = KINGHOME[s.mover];
    const auto empty = [&s](int sq) { return (s.occupied & squarebit(Square(sq))) == 0; };
    if (pos.chess960) [[unlikely]] {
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

// A piece's targets: all of them generated, those in legal its legal ones.
ALWAYSINLINE void addtargets(Tally &n, Bitboard targets, Bitboard legal) {
    n.pseudo += bitcount(targets);
    n.legal += bitcount(targets & legal);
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
template <int C>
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
        const Bitboard l = t & legal;
        n.pseudo += bitcount(t) + 3 * bitcount(t & LAST);
        n.legal += bitcount(l) + 3 * bitcount(l & LAST);
    }
    addtargets(n, twice, legal);
}

template <int C>
ALWAYSINLINE void countpawnmoves(const LeafView &v, Tally &n, const LeafState &s) {
    const Bitboard pawns = v.piece[C][PAWN];
    countpawns<C>(v, n, s, pawns & ~s.k.pinned, s.k.evasions);
    for (Bitboard p = pawns & s.k.pinned; p != 0; p &= p - 1) {
        const int sq = firstbit(p);
        countpawns<C>(v, n, s, Bitboard(1) << sq, allowed(s, sq));
    }
    // En passant onto an empty square.
    const Square ep = v.enpassant;
    if (ep == 0 || !onboard(ep) || (squarebit(ep) & s.occupied) != 0) return;
    for (Bitboard p = settables.pawn[C ^ 1][bitindex(ep)] & pawns; p != 0; p &= p - 1) {
        n.pseudo++;
        if (eplegal(v, s, squareofbit(firstbit(p)), ep)) n.legal++;
    }
}

// The count of the view's position, C to move; pos is the position the view
// was taken of, or (childleafcounts) one whose castling needs no making.
template <int C>
ALWAYSINLINE void countleaves(Position &pos, const LeafView &v, LeafCount &out) {
    LeafState s;
    s.mover = C;
    s.enemy = C ^ 1;
    s.kingsq = v.kingsq;
    s.kingbit = bitindex(v.kingsq);
    s.own = v.occupied[C];
    s.occupied = s.own | v.occupied[C ^ 1];
    const Bitboard *mine = v.piece[C];
    findconstraints(v.piece[C ^ 1], s.own, s.occupied, s.kingbit, C ^ 1, s.k);

    Tally n{0, 0};
    const Bitboard targets = ~s.own;
    for (Bitboard b = mine[KNIGHT]; b != 0; b &= b - 1) {
        const int sq = firstbit(b);
        addtargets(n, settables.knight[sq] & targets, allowed(s, sq));
    }
    for (Bitboard b = mine[BISHOP] | mine[QUEEN]; b != 0; b &= b - 1) {
        const int sq = firstbit(b);
        addtargets(n, bishopreach(sq, s.occupied) & targets, allowed(s, sq));
    }
    for (Bitboard b = mine[ROOK] | mine[QUEEN]; b != 0; b &= b - 1) {
        const int sq = firstbit(b);
        addtargets(n, rookreach(sq, s.occupied) & targets, allowed(s, sq));
    }
    countpawnmoves<C>(v, n, s);
    // Each king record of the list counts the moves of the king at its
    // head, as this counter always has: only a set-up that failed its check
    // holds two.
    Tally kings{0, 0};
    countking(pos, v, kings, s);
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
           pos.pieceset[colour][KING] == squarebit(king->pos);
}

// Every castling right held with king and rook at home, so that no castling
// of a position below needs makemove's answer.
bool castlingathome(const Position &pos) {
    for (int c = WHITE; c <= BLACK; c++) {
        for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
            const Square corner = side == SHORTSIDE ? SHORTCORNER[c] : LONGCORNER[c];
            if (pos.castle[c][side] && (kingpiece(pos, c).pos != KINGHOME[c] ||
                                        (pos.pieceset[c][ROOK] & squarebit(corner)) == 0)) {
                return false;
            }
        }
    }
    return true;
}

// The view after move m of the parent (C to move, its view for the other
// side in base, the king of C on kingsq with the constraints k): the sets,
// rights and en passant square makemove would leave. Answers whether
// makemove would accept it: for a move of a piece other than the king,
// neither castling nor en passant, from the constraints alone.
template <int C>
ALWAYSINLINE bool childview(const Position &pos, Move m, Square kingsq, const KingConstraints &k,
                            const LeafView &base, LeafView &v) {
    constexpr int O = C ^ 1;
    v = base;
    const PieceRecord &r = pos.pieces[C][movepiece(m)];
    const Square from = r.pos, to = moveto(m);
    const int kind = movekind(m);
    const bool ordinary = kind != KIND_SHORT && kind != KIND_LONG && kind != KIND_KING && kind != KIND_EP;
    if (ordinary && !keepsking(k, bitindex(kingsq), bitindex(from), bitindex(to))) return false;
    const Bitboard frombit = squarebit(from), tobit = squarebit(to);
    v.occupied[C] ^= frombit | tobit;
    v.piece[C][r.type] ^= frombit;
    v.piece[C][ispromotion(m) ? promotype(kind) : r.type] ^= tobit;
    if (iscapture(m)) {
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
        const Bitboard rook = squarebit(isshort ? SHORTCORNER[C] : LONGCORNER[C]) |
                              squarebit(isshort ? SHORTROOK[C] : LONGROOK[C]);
        v.occupied[C] ^= rook;
        v.piece[C][ROOK] ^= rook;
        v.castle[C][SHORTSIDE] = v.castle[C][LONGSIDE] = 0;
        king = to;
        also = squarebit(KINGHOME[C]) | squarebit(isshort ? SHORTROOK[C] : LONGROOK[C]);
        break;
    }
    case KIND_KING:
        v.castle[C][SHORTSIDE] = v.castle[C][LONGSIDE] = 0;
        if (from == kingsq) king = to;
        break;
    case KIND_ROOK:
        if (v.castle[C][SHORTSIDE] && from == SHORTCORNER[C]) v.castle[C][SHORTSIDE] = 0;
        else if (v.castle[C][LONGSIDE] && from == LONGCORNER[C]) v.castle[C][LONGSIDE] = 0;
        break;
    case KIND_DOUBLE: {
        // Set only when an enemy pawn stands beside the arrival square.
        const Bitboard beside = ((tobit & ~FILEA) >> 1) | ((tobit & ~FILEH) << 1);
        if ((beside & v.piece[O][PAWN]) != 0) v.enpassant = Square(C == WHITE ? to + DOWN : to + UP);
        break;
    }
    case KIND_EP: {
        const Bitboard victim = squarebit(Square(C == WHITE ? to + DOWN : to + UP));
        v.occupied[O] ^= victim;
        v.piece[O][PAWN] ^= victim;
        break;
    }
    default:
        break;
    }
    if (ordinary) return true;
    const Bitboard occupied = v.occupied[WHITE] | v.occupied[BLACK];
    if (setattacked(v.piece[O], bitindex(king), occupied, O)) return false;
    for (; also != 0; also &= also - 1) {
        if (setattacked(v.piece[O], firstbit(also), occupied, O)) return false;
    }
    return true;
}

template <int C>
ALWAYSINLINE bool childcounts(Position &pos, const MoveList &list, ChildLeaves &out) {
    constexpr int O = C ^ 1;
    LeafView base;
    viewof(pos, O, base);
    const Square kingsq = kingpiece(pos, C).pos;
    KingConstraints k;
    findconstraints(pos.pieceset[O], pos.occupied[C], pos.occupied[WHITE] | pos.occupied[BLACK], bitindex(kingsq), O,
                    k);
    out.legal = out.illegal = 0;
    for (uint32_t i = list.moves; i-- > 0;) {
        const Move m = list.move[i];
        // Taking a king (a set-up that failed its check) leaves a side
        // without its list head: only making the moves knows what follows.
        if (iscapture(m) && celltype(pos.board[moveto(m)]) == KING) return false;
        LeafView v;
        if (!childview<C>(pos, m, kingsq, k, base, v)) {
            out.illegal++;
            continue;
        }
        countleaves<O>(pos, v, out.child[out.legal++]);
    }
    return true;
}

}  // namespace

COUNTBUILDS void lastplycount(Position &pos, LeafCount &n) {
    LeafView v;
    viewof(pos, sidetomove(pos), v);
    if (sidetomove(pos) == WHITE) countleaves<WHITE>(pos, v, n);
    else countleaves<BLACK>(pos, v, n);
}

COUNTBUILDS bool childleafcounts(Position &pos, const MoveList &list, ChildLeaves &out) {
    // makemove turns every move away with the history full; a broken king
    // or castling right, and Chess960 castling, need makemove's own answers.
    if (pos.omoves >= unsigned(MAXHISTORY) || pos.chess960 || !soundking(pos, WHITE) || !soundking(pos, BLACK) ||
        !castlingathome(pos) || list.moves > unsigned(MAXMOVES)) {
        return false;
    }
    return sidetomove(pos) == WHITE ? childcounts<WHITE>(pos, list, out) : childcounts<BLACK>(pos, list, out);
}
