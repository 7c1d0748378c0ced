// The last ply of a tree count: the moves of the position whose moves are the
// leaves, counted as genmoves would generate them and each judged as makemove
// would judge it, without making it and without touching the MoveList. The
// sets of squares beside the board give each piece's targets as one word:
// its generated moves are the word's squares, and its legal ones those that
// stay on its pin line and, in check, take the checker or step between. The
// king's steps are judged one by one with the king lifted; castling and en
// passant, whose tests are unusual, as makemove judges them. The counters
// that add these up are search/treecount.cpp's.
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
// the counter is built twice and the loader picks the build the processor
// can run. Clang 14 makes the clones but no symbol under the plain name for
// the callers in other files, so a clang build (the fuzz build) does
// without them.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__linux__) && !defined(__clang__)
#define COUNTBUILDS __attribute__((target_clones("popcnt", "default")))
#else
#define COUNTBUILDS
#endif
#define ALWAYSINLINE inline __attribute__((always_inline))

ALWAYSINLINE uint32_t bits(Bitboard b) { return uint32_t(__builtin_popcountll(b)); }
ALWAYSINLINE int firstbit(Bitboard b) { return __builtin_ctzll(b); }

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
    Bitboard checkers;
    Bitboard pinned;    // own pieces alone between the king and an enemy slider
    Bitboard evasions;  // targets that answer the check: all without one, none in double check
};

// En passant removes two pieces from the king's lines; it is tried on the
// board and undone.
bool eplegal(Position &pos, const LeafState &s, int from, int to) {
    uint8_t *board = pos.board;
    const int victim = s.mover == WHITE ? to + DOWN : to + UP;
    const uint8_t cf = board[from], ct = board[to], cv = board[victim];
    board[to] = cf;
    board[from] = EMPTY;
    board[victim] = EMPTY;
    const bool ok = !boardattacked(pos, s.kingsq, s.enemy);
    board[from] = cf;
    board[to] = ct;
    board[victim] = cv;
    return ok;
}

// Castling as makemove judges it: not out of check, not across or onto an
// attacked square (the b-square of long castling is not looked at). King
// and rook at home are what a castling flag promises; should they not be,
// the move is made and unmade to get makemove's own answer.
bool castlelegal(Position &pos, const LeafState &s, const PieceRecord *king, int kind) {
    const int mover = s.mover;
    const int corner = kind == KIND_SHORT ? SHORTCORNER[mover] : LONGCORNER[mover];
    const int dir = kind == KIND_SHORT ? RIGHT : LEFT;
    if (s.kingsq != KINGHOME[mover] || pos.board[corner] != makecell(cellnum(pos.board[corner]), mover, ROOK)) {
        const int ok = makemove(pos, makemoveword(king->num, Square(KINGHOME[mover] + 2 * dir), kind)) == 0;
        unmakemove(pos);
        return ok;
    }
    return s.checkers == 0 && (setattackers(pos, bitindex(Square(s.kingsq + dir)), s.occupied, s.enemy) |
                               setattackers(pos, bitindex(Square(s.kingsq + 2 * dir)), s.occupied, s.enemy)) == 0;
}

// Chess960 castlings, each judged by makemove.
void castle960count(Position &pos, Tally &n, const PieceRecord *king) {
    Move castlings[2];
    const Move *end = castlings960(pos, castlings, sidetomove(pos), king->num, king->pos);
    for (const Move *m = castlings; m != end; m++) {
        n.pseudo++;
        n.legal += makemove(pos, *m) == 0;
        unmakemove(pos);
    }
}

// The king's moves: castling, then its steps, each legal when the target
// is not attacked with the king off its square (a ray through it counts).
ALWAYSINLINE void countking(Position &pos, Tally &n, const LeafState &s, const PieceRecord *king) {
    const uint8_t *board = pos.board;
    const int home = KINGHOME[s.mover];
    if (pos.chess960) [[unlikely]] {
        castle960count(pos, n, king);
    } else {
        if (pos.castle[s.mover][SHORTSIDE] && board[home + RIGHT] == EMPTY && board[home + 2 * RIGHT] == EMPTY) {
            n.pseudo++;
            if (castlelegal(pos, s, king, KIND_SHORT)) n.legal++;
        }
        if (pos.castle[s.mover][LONGSIDE] && board[home + LEFT] == EMPTY && board[home + 2 * LEFT] == EMPTY &&
            board[home + 3 * LEFT] == EMPTY) {
            n.pseudo++;
            if (castlelegal(pos, s, king, KIND_LONG)) n.legal++;
        }
    }
    const Bitboard targets = settables.king[s.kingbit] & ~s.own;
    n.pseudo += bits(targets);
    const Bitboard lifted = s.occupied ^ (Bitboard(1) << s.kingbit);
    for (Bitboard t = targets; t != 0; t &= t - 1) {
        if (!setattacked(pos, firstbit(t), lifted, s.enemy)) n.legal++;
    }
}

// A piece's targets: all of them generated, those in legal its legal ones.
ALWAYSINLINE void addtargets(Tally &n, Bitboard targets, Bitboard legal) {
    n.pseudo += bits(targets);
    n.legal += bits(targets & legal);
}

// What a pinned piece on sq may still reach: its pin line, within the
// evasions.
ALWAYSINLINE Bitboard allowed(const LeafState &s, int sq) {
    const Bitboard bit = Bitboard(1) << sq;
    return (s.pinned & bit) != 0 ? s.evasions & settables.line[s.kingbit][sq] : s.evasions;
}

// The steps of a set of pawns, all with the same squares allowed: captures,
// the push and the double step, a step onto the last rank four moves (one a
// promotion piece).
template <int C>
ALWAYSINLINE void countpawns(Position &pos, Tally &n, const LeafState &s, Bitboard pawns, Bitboard legal) {
    const Bitboard empty = ~s.occupied;
    const Bitboard enemies = pos.occupied[C ^ 1];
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
        n.pseudo += bits(t) + 3 * bits(t & LAST);
        n.legal += bits(l) + 3 * bits(l & LAST);
    }
    addtargets(n, twice, legal);
}

template <int C>
ALWAYSINLINE void countpawnmoves(Position &pos, Tally &n, const LeafState &s) {
    const Bitboard pawns = pos.pieceset[C][PAWN];
    countpawns<C>(pos, n, s, pawns & ~s.pinned, s.evasions);
    for (Bitboard p = pawns & s.pinned; p != 0; p &= p - 1) {
        const int sq = firstbit(p);
        countpawns<C>(pos, n, s, Bitboard(1) << sq, allowed(s, sq));
    }
    // En passant onto an empty square; the test is makemove's.
    const Square ep = pos.enpassant;
    if (ep == 0 || !onboard(ep) || (squarebit(ep) & s.occupied) != 0) return;
    for (Bitboard p = settables.pawn[C ^ 1][bitindex(ep)] & pawns; p != 0; p &= p - 1) {
        n.pseudo++;
        if (eplegal(pos, s, squareofbit(firstbit(p)), ep)) n.legal++;
    }
}

template <int C>
ALWAYSINLINE void countleaves(Position &pos, LeafCount &out) {
    LeafState s;
    s.mover = C;
    s.enemy = C ^ 1;
    const PieceRecord *king = &kingpiece(pos, C);
    s.kingsq = king->pos;
    s.kingbit = bitindex(king->pos);
    s.own = pos.occupied[C];
    s.occupied = s.own | pos.occupied[C ^ 1];
    const Bitboard *mine = pos.pieceset[C];
    const Bitboard *theirs = pos.pieceset[C ^ 1];
    const int k = s.kingbit;

    // Checks by stepping pieces; each enemy slider on a line of the king
    // gives check with nothing between, and pins an own piece alone there.
    s.checkers = (settables.knight[k] & theirs[KNIGHT]) | (settables.pawn[C][k] & theirs[PAWN]) |
                 (settables.king[k] & theirs[KING]);
    s.pinned = 0;
    const Bitboard snipers = (rookreach(k, 0) & (theirs[ROOK] | theirs[QUEEN])) |
                             (bishopreach(k, 0) & (theirs[BISHOP] | theirs[QUEEN]));
    for (Bitboard b = snipers; b != 0; b &= b - 1) {
        const int sq = firstbit(b);
        const Bitboard between = settables.between[k][sq] & s.occupied;
        if (between == 0) {
            s.checkers |= Bitboard(1) << sq;
        } else if ((between & (between - 1)) == 0 && (between & s.own) != 0) {
            s.pinned |= between;
        }
    }
    if (s.checkers == 0) {
        s.evasions = ~Bitboard(0);
    } else if ((s.checkers & (s.checkers - 1)) == 0) {
        s.evasions = s.checkers | settables.between[k][firstbit(s.checkers)];
    } else {
        s.evasions = 0;
    }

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
    countpawnmoves<C>(pos, n, s);
    // Each king record of the list counts the moves of the king at its
    // head, as this counter always has: only a set-up that failed its check
    // holds two.
    Tally kings{0, 0};
    countking(pos, kings, s, king);
    const uint32_t nkings = bits(mine[KING]);
    out.pseudo = n.pseudo + kings.pseudo * nkings;
    out.legal = n.legal + kings.legal * nkings;
    out.incheck = s.checkers != 0;
}

}  // namespace

COUNTBUILDS void lastplycount(Position &pos, LeafCount &n) {
    if (sidetomove(pos) == WHITE) countleaves<WHITE>(pos, n);
    else countleaves<BLACK>(pos, n);
}
