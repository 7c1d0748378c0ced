// Making and unmaking a move on a position with incremental key updates and
// the halfmove clock, and the command-level moves on top (play by number,
// take back); the redo list is the session's. makemove is the legality test
// of the whole tool; searches use only makemove/unmakemove. Where the
// position knows its checks and pins, they judge most moves made from it;
// unmaking gives a position back what it knew.
#include "moves/attacktable.h"
#include "moves/castling.h"
#include "moves/moves.h"

namespace {

// Withdraws a castling right that is still held, with its key.
inline void dropflag(Position &pos, int colour, int side) {
    int32_t &flag = pos.castle[colour][side];
    if (flag) {
        flag = 0;
        xorkey(pos.hash, zobrist.castle[colour][side]);
    }
}
// Gives back a castling right that is not held now, with its key.
inline void restoreflag(Position &pos, int colour, int side) {
    int32_t &flag = pos.castle[colour][side];
    if (!flag) {
        flag = 1;
        xorkey(pos.hash, zobrist.castle[colour][side]);
    }
}

inline PieceRecord *recordat(Position &pos, int colour, Square sq) { return &pos.pieces[colour][cellnum(pos.board[sq])]; }

inline void xorep(Position &pos, Square sq) { xorkey(pos.hash, zobrist.ep[sq & SQUAREMASK]); }

// The rook's square before and after a standard castling to the side.
constexpr Square rookcorner(int colour, int side) { return side == SHORTSIDE ? SHORTCORNER[colour] : LONGCORNER[colour]; }
constexpr Square rookafter(int colour, int side) { return side == SHORTSIDE ? SHORTROOK[colour] : LONGROOK[colour]; }

// makemove's part of a castling of colour c to the side, its king R already
// on its target from f: the rook over with its keys and both rights gone.
// Returns 1 when the king's origin or the square it crosses is attacked.
// The side is a template argument so that each case keeps its own straight
// path, the squares constants.
template <int side>
inline __attribute__((always_inline)) int castling(Position &pos, PieceRecord *R, Square f, int c) {
    if (pos.chess960) {
        const int result = castle960(pos, R, f, side);
        dropflag(pos, c, SHORTSIDE);
        dropflag(pos, c, LONGSIDE);
        return result;
    }
    shiftpiece(pos, recordat(pos, c, rookcorner(c, side)), rookafter(c, side));
    xorpiecekey(pos, c, ROOK, rookcorner(c, side));
    xorpiecekey(pos, c, ROOK, rookafter(c, side));
    dropflag(pos, c, SHORTSIDE);
    dropflag(pos, c, LONGSIDE);
    return attacked(pos, KINGHOME[c], c ^ 1) || attacked(pos, rookafter(c, side), c ^ 1);
}

// unmakemove's inverse of it, the king R already back from its target t.
template <int side>
inline __attribute__((always_inline)) void uncastling(Position &pos, PieceRecord *R, Square t, int c) {
    if (pos.chess960) {
        uncastle960(pos, R, t, side);
        return;
    }
    shiftpiece(pos, recordat(pos, c, rookafter(c, side)), rookcorner(c, side));
    xorpiecekey(pos, c, ROOK, rookafter(c, side));
    xorpiecekey(pos, c, ROOK, rookcorner(c, side));
}

}  // namespace

// The move is made even when it is illegal (result 1); the caller unmakes it
// before anything else. With the history full nothing is made, the result is
// 1 and the caller's unmakemove is absorbed, so nesting stays intact.
int makemove(Position &pos, Move m) {
    if (pos.omoves >= unsigned(MAXHISTORY)) {
        pos.refused++;
        return 1;
    }
    const int c = sidetomove(pos);
    const int o = c ^ 1;
    const int n = movepiece(m);
    const Square t = moveto(m);
    const int kind = movekind(m);
    PieceRecord *R = &pos.pieces[c][n];
    const Square f = R->pos;
    const bool pawnmove = R->type == PAWN;
    HistoryEntry entry = HistoryEntry(n) << HIST_NUM_SHIFT | HistoryEntry(f) << HIST_FROM_SHIFT |
                         HistoryEntry(moveflags(m)) |
                         HistoryEntry(pos.castle[c][SHORTSIDE] != 0) << HIST_SHORT_BIT |
                         HistoryEntry(pos.castle[c][LONGSIDE] != 0) << HIST_LONG_BIT |
                         HistoryEntry(pos.enpassant & SQUAREMASK) << HIST_EP_SHIFT;

    // The checks and pins before the move, where known, judge it where a
    // piece other than the king heading the list moves, castling and en
    // passant aside: -1 leaves the test to the position after the move.
    const Bitboard checkers = pos.checkers, pinned = pos.pinned;
    int judged = -1;
    if (checkers != NOCONSTRAINTS && n != pos.list[c] && kind != KIND_SHORT && kind != KIND_LONG &&
        kind != KIND_KING && kind != KIND_EP) {
        const int kingbit = bitindex(kingpiece(pos, c).pos);
        judged = !attackdetail::keepsking(attackdetail::keptconstraints(pos, kingbit), kingbit, bitindex(f), bitindex(t));
    }

    // Step 1. Side and old en passant keys out; the mover's piece keys.
    if (pos.enpassant != 0) xorep(pos, pos.enpassant);
    xorkey(pos.hash, zobrist.side);
    xorpiecekey(pos, c, R->type, f);
    xorpiecekey(pos, c, R->type, t);
    pos.enpassant = 0;

    // Step 2. A capture unlinks the victim; a rook taken at home costs its
    // side that castling right, remembered in bit 25 for unmake.
    if (iscapture(m)) {
        PieceRecord *X = recordat(pos, o, t);
        if (X->type == ROOK) {
            if (pos.castle[o][SHORTSIDE] && X->pos == pos.castlerook[o][SHORTSIDE]) {
                dropflag(pos, o, SHORTSIDE);
                entry |= histbit(HIST_ROOKCAPT_BIT);
            } else if (pos.castle[o][LONGSIDE] && X->pos == pos.castlerook[o][LONGSIDE]) {
                dropflag(pos, o, LONGSIDE);
                entry |= histbit(HIST_ROOKCAPT_BIT);
            }
        }
        xorpiecekey(pos, o, X->type, X->pos);
        unlinkpiece(pos, X, o);
        entry |= HistoryEntry(X->num) << HIST_CAPTNUM_SHIFT;
    }

    // Step 3. The piece itself, then what its kind adds. A Chess960
    // castling moves king and rook together (castling.cpp).
    shiftpiece(pos, R, t);
    int castleresult = 0;
    switch (kind) {
    case KIND_SHORT:
        castleresult = castling<SHORTSIDE>(pos, R, f, c);
        break;
    case KIND_LONG:
        castleresult = castling<LONGSIDE>(pos, R, f, c);
        break;
    case KIND_KING:
        dropflag(pos, c, SHORTSIDE);
        dropflag(pos, c, LONGSIDE);
        break;
    case KIND_ROOK:
        if (pos.castle[c][SHORTSIDE] && f == pos.castlerook[c][SHORTSIDE]) dropflag(pos, c, SHORTSIDE);
        else if (pos.castle[c][LONGSIDE] && f == pos.castlerook[c][LONGSIDE]) dropflag(pos, c, LONGSIDE);
        break;
    case KIND_DOUBLE: {
        // Set only when an enemy pawn stands beside the arrival square,
        // whether or not its capture would be legal.
        const uint8_t enemypawn = makecell(0, o, PAWN);
        const Square l = Square(t + LEFT), r = Square(t + RIGHT);
        if ((onboard(l) && cellkind(pos.board[l]) == enemypawn) ||
            (onboard(r) && cellkind(pos.board[r]) == enemypawn)) {
            pos.enpassant = Square(c == WHITE ? t + DOWN : t + UP);
            xorep(pos, pos.enpassant);
        }
        break;
    }
    case KIND_EP: {
        const Square victim = Square(c == WHITE ? t + DOWN : t + UP);
        PieceRecord *X = recordat(pos, o, victim);
        unlinkpiece(pos, X, o);
        xorpiecekey(pos, o, PAWN, victim);
        emptycell(pos, victim);
        entry |= HistoryEntry(X->num) << HIST_CAPTNUM_SHIFT;
        break;
    }
    case KIND_PROMQ:
    case KIND_PROMR:
    case KIND_PROMB:
    case KIND_PROMN: {
        const int newtype = promotype(kind);
        R->type = uint8_t(newtype);
        putcell(pos, R, c);
        xorpiecekey(pos, c, newtype, t);
        xorpiecekey(pos, c, PAWN, t);
        break;
    }
    default:
        break;
    }

    // Step 4. History, halfmove clock (a capture or any pawn move resets
    // it), move number, side; then the legality test.
    pos.clockbefore[pos.omoves] = pos.Hmove;
    pos.Hmove = (iscapture(m) || pawnmove) ? 0 : pos.Hmove + 1;
    pos.constraintsbefore[pos.omoves][0] = checkers;
    pos.constraintsbefore[pos.omoves][1] = pinned;
    pos.history[pos.omoves++] = entry;
    if (c == BLACK) pos.movenum++;
    pos.blackmove = o;
    const int illegal = judged >= 0 ? judged : attacked(pos, kingpiece(pos, c).pos, o) || castleresult;
    // The new position's constraints are worked out when first asked for.
    pos.checkers = NOCONSTRAINTS;
    return illegal;
}

// Exact inverse of makemove; the captured record is relinked where it was,
// so the list order comes back too.
void unmakemove(Position &pos) {
    if (pos.refused != 0) {
        pos.refused--;
        return;
    }
    if (pos.omoves == 0) return;
    const HistoryEntry e = pos.history[--pos.omoves];
    pos.checkers = pos.constraintsbefore[pos.omoves][0];
    pos.pinned = pos.constraintsbefore[pos.omoves][1];
    pos.Hmove = pos.clockbefore[pos.omoves];
    const int c = sidetomove(pos) ^ 1;  // the side that made the top move
    const int o = c ^ 1;
    const int n = histnum(e);
    const Square f = histfrom(e);
    const int kind = histkind(e);
    PieceRecord *R = &pos.pieces[c][n];
    const Square t = R->pos;

    // Step 1. Side key and the mover back on its origin (a promoted piece's
    // keys are corrected below).
    xorkey(pos.hash, zobrist.side);
    xorpiecekey(pos, c, R->type, t);
    xorpiecekey(pos, c, R->type, f);
    shiftpiece(pos, R, f);

    // Step 2. The captured piece back on the target, with the castling right
    // its capture took.
    if (e & CAPTURE) {
        PieceRecord *X = &pos.pieces[o][histcaptnum(e)];
        relinkpiece(pos, X, o);
        putcell(pos, X, o);
        if (e & histbit(HIST_ROOKCAPT_BIT)) {
            if (t == pos.castlerook[o][LONGSIDE]) restoreflag(pos, o, LONGSIDE);
            else restoreflag(pos, o, SHORTSIDE);
        }
        xorpiecekey(pos, o, X->type, t);
    }

    // Step 3. What the kind added.
    switch (kind) {
    case KIND_SHORT:
        uncastling<SHORTSIDE>(pos, R, t, c);
        break;
    case KIND_LONG:
        uncastling<LONGSIDE>(pos, R, t, c);
        break;
    case KIND_EP: {
        PieceRecord *X = &pos.pieces[o][histcaptnum(e)];
        relinkpiece(pos, X, o);
        const Square victim = Square(c == WHITE ? t + DOWN : t + UP);
        putcell(pos, X, o);
        xorpiecekey(pos, o, PAWN, victim);
        break;
    }
    case KIND_PROMQ:
    case KIND_PROMR:
    case KIND_PROMB:
    case KIND_PROMN: {
        const int promoted = R->type;
        R->type = PAWN;
        putcell(pos, R, c);
        xorpiecekey(pos, c, promoted, f);
        xorpiecekey(pos, c, PAWN, f);
        break;
    }
    default:
        break;
    }

    // Step 4. The mover's castling rights, move number, side, en passant.
    if (e & histbit(HIST_SHORT_BIT)) restoreflag(pos, c, SHORTSIDE);
    if (e & histbit(HIST_LONG_BIT)) restoreflag(pos, c, LONGSIDE);
    if (c == BLACK) pos.movenum--;
    pos.blackmove = c;
    if (pos.enpassant != 0) xorep(pos, pos.enpassant);
    pos.enpassant = histep(e);
    if (pos.enpassant != 0) xorep(pos, pos.enpassant);
}

// The word of the top move of the history as the list of the position
// before it held it (its target is the piece's current square); 0 when the
// history is empty. Must run before the move is unmade.
Move lastmoveword(const Position &pos) {
    if (pos.omoves == 0) return 0;
    const HistoryEntry e = pos.history[pos.omoves - 1];
    const int n = histnum(e);
    const int c = sidetomove(pos) ^ 1;  // the side that made the top move
    return makemoveword(n, pos.pieces[c][n].pos, histflags(e));
}

// Refuses (1, nothing changed) a number outside the list, an illegal move and
// a move the full history has no room for.
int playmove(Position &pos, const MoveList &list, unsigned i) {
    if (i >= list.moves || pos.omoves >= unsigned(MAXHISTORY)) return 1;
    const Move m = list.move[i];
    if (makemove(pos, m)) {
        unmakemove(pos);
        return 1;
    }
    return 0;
}

// Whether the word is a move of the position's list that makemove accepts.
bool islistedlegal(Position &pos, Move w) {
    MoveList list;
    genmoves(pos, list);
    for (uint32_t i = 0; i < list.moves && i < unsigned(MOVESTORE); i++) {
        if (list.move[i] != w) continue;
        const int illegal = makemove(pos, w);
        unmakemove(pos);
        return illegal == 0;
    }
    return false;
}
