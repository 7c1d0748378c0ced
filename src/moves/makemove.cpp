// Making and unmaking a move on the one position with incremental key
// updates, and the command-level moves on top (play by number, take back,
// redo) that also keep the halfmove clock and the redo stack. makemove is the
// legality test of the whole tool; searches use only makemove/unmakemove.
#include "moves/moves.h"

namespace {

// Withdraws a castling right that is still held, with its key.
inline void dropflag(int colour, int side) {
    int32_t &flag = position.castle[colour][side];
    if (flag) {
        flag = 0;
        xorkey(position.hash, zobrist.castle[colour][side]);
    }
}
// Gives back a castling right that is not held now, with its key.
inline void restoreflag(int colour, int side) {
    int32_t &flag = position.castle[colour][side];
    if (!flag) {
        flag = 1;
        xorkey(position.hash, zobrist.castle[colour][side]);
    }
}

inline PieceRecord *recordat(int colour, Square sq) { return &position.pieces[colour][cellnum(position.board[sq])]; }

inline void xorep(Square sq) { xorkey(position.hash, zobrist.ep[sq & SQUAREMASK]); }

inline bool movesapawn(Move m) { return movingpiece(m).type == PAWN; }

// The halfmove clock after a command-level move: a capture or any pawn move
// resets it.
inline void advanceclock(Move m, bool pawnmove) {
    position.hmovestack[position.hmovedepth++] = position.Hmove;
    position.Hmove = (iscapture(m) || pawnmove) ? 0 : position.Hmove + 1;
}

inline bool historyfull() {
    return position.omoves >= unsigned(MAXHISTORY) || position.hmovedepth >= unsigned(MAXHISTORY);
}

}  // namespace

// The move is made even when it is illegal (result 1); the caller unmakes it
// before anything else. With the history full nothing is made, the result is
// 1 and the caller's unmakemove is absorbed, so nesting stays intact.
int makemove(Move m) {
    if (position.omoves >= unsigned(MAXHISTORY)) {
        position.refused++;
        return 1;
    }
    const int c = sidetomove();
    const int o = c ^ 1;
    const int n = movepiece(m);
    const Square t = moveto(m);
    const int kind = movekind(m);
    PieceRecord *R = &position.pieces[c][n];
    const Square f = R->pos;
    HistoryEntry entry = HistoryEntry(n) << HIST_NUM_SHIFT | HistoryEntry(f) << HIST_FROM_SHIFT |
                         HistoryEntry(moveflags(m)) |
                         HistoryEntry(position.castle[c][SHORTSIDE] != 0) << HIST_SHORT_BIT |
                         HistoryEntry(position.castle[c][LONGSIDE] != 0) << HIST_LONG_BIT |
                         HistoryEntry(position.enpassant & SQUAREMASK) << HIST_EP_SHIFT;

    // Step 1. Side and old en passant keys out; the mover's piece keys.
    if (position.enpassant != 0) xorep(position.enpassant);
    xorkey(position.hash, zobrist.side);
    xorpiecekey(c, R->type, f);
    xorpiecekey(c, R->type, t);
    position.enpassant = 0;

    // Step 2. A capture unlinks the victim; a rook taken at home costs its
    // side that castling right, remembered in bit 25 for unmake.
    if (iscapture(m)) {
        PieceRecord *X = recordat(o, t);
        if (X->type == ROOK) {
            if (position.castle[o][SHORTSIDE] && X->pos == SHORTCORNER[o]) {
                dropflag(o, SHORTSIDE);
                entry |= histbit(HIST_ROOKCAPT_BIT);
            } else if (position.castle[o][LONGSIDE] && X->pos == LONGCORNER[o]) {
                dropflag(o, LONGSIDE);
                entry |= histbit(HIST_ROOKCAPT_BIT);
            }
        }
        xorpiecekey(o, X->type, X->pos);
        unlinkpiece(position, X, o);
        entry |= HistoryEntry(X->num) << HIST_CAPTNUM_SHIFT;
    }

    // Step 3. The piece itself, then what its kind adds.
    shiftpiece(R, t);
    int castleresult = 0;
    switch (kind) {
    case KIND_SHORT: {
        PieceRecord *rook = recordat(c, SHORTCORNER[c]);
        shiftpiece(rook, SHORTROOK[c]);
        xorpiecekey(c, ROOK, SHORTCORNER[c]);
        xorpiecekey(c, ROOK, SHORTROOK[c]);
        dropflag(c, SHORTSIDE);
        dropflag(c, LONGSIDE);
        castleresult = attacked(KINGHOME[c], o) || attacked(SHORTROOK[c], o);
        break;
    }
    case KIND_LONG: {
        PieceRecord *rook = recordat(c, LONGCORNER[c]);
        shiftpiece(rook, LONGROOK[c]);
        xorpiecekey(c, ROOK, LONGCORNER[c]);
        xorpiecekey(c, ROOK, LONGROOK[c]);
        dropflag(c, LONGSIDE);
        dropflag(c, SHORTSIDE);
        castleresult = attacked(KINGHOME[c], o) || attacked(LONGROOK[c], o);
        break;
    }
    case KIND_KING:
        dropflag(c, SHORTSIDE);
        dropflag(c, LONGSIDE);
        break;
    case KIND_ROOK:
        if (position.castle[c][SHORTSIDE] && f == SHORTCORNER[c]) dropflag(c, SHORTSIDE);
        else if (position.castle[c][LONGSIDE] && f == LONGCORNER[c]) dropflag(c, LONGSIDE);
        break;
    case KIND_DOUBLE: {
        // Set only when an enemy pawn stands beside the arrival square,
        // whether or not its capture would be legal.
        const uint8_t enemypawn = makecell(0, o, PAWN);
        const Square l = Square(t + LEFT), r = Square(t + RIGHT);
        if ((onboard(l) && cellkind(position.board[l]) == enemypawn) ||
            (onboard(r) && cellkind(position.board[r]) == enemypawn)) {
            position.enpassant = Square(c == WHITE ? t + DOWN : t + UP);
            xorep(position.enpassant);
        }
        break;
    }
    case KIND_EP: {
        const Square victim = Square(c == WHITE ? t + DOWN : t + UP);
        PieceRecord *X = recordat(o, victim);
        unlinkpiece(position, X, o);
        xorpiecekey(o, PAWN, victim);
        emptycell(victim);
        entry |= HistoryEntry(X->num) << HIST_CAPTNUM_SHIFT;
        break;
    }
    case KIND_PROMQ:
    case KIND_PROMR:
    case KIND_PROMB:
    case KIND_PROMN: {
        const int newtype = promotype(kind);
        R->type = uint8_t(newtype);
        putcell(R, c);
        xorpiecekey(c, newtype, t);
        xorpiecekey(c, PAWN, t);
        break;
    }
    default:
        break;
    }

    // Step 4. History, move number, side; then the legality test.
    position.history[position.omoves++] = entry;
    if (c == BLACK) position.movenum++;
    position.blackmove = o;
    if (attacked(kingpiece(position, c).pos, o)) return 1;
    return castleresult;
}

// Exact inverse of makemove; the captured record is relinked where it was,
// so the list order comes back too.
void unmakemove() {
    if (position.refused != 0) {
        position.refused--;
        return;
    }
    if (position.omoves == 0) return;
    const HistoryEntry e = position.history[--position.omoves];
    const int c = sidetomove() ^ 1;  // the side that made the top move
    const int o = c ^ 1;
    const int n = histnum(e);
    const Square f = histfrom(e);
    const int kind = histkind(e);
    PieceRecord *R = &position.pieces[c][n];
    const Square t = R->pos;

    // Step 1. Side key and the mover back on its origin (a promoted piece's
    // keys are corrected below).
    xorkey(position.hash, zobrist.side);
    xorpiecekey(c, R->type, t);
    xorpiecekey(c, R->type, f);
    shiftpiece(R, f);

    // Step 2. The captured piece back on the target, with the castling right
    // its capture took.
    if (e & CAPTURE) {
        PieceRecord *X = &position.pieces[o][histcaptnum(e)];
        relinkpiece(position, X, o);
        putcell(X, o);
        if (e & histbit(HIST_ROOKCAPT_BIT)) {
            if (t == LONGCORNER[o]) restoreflag(o, LONGSIDE);
            else restoreflag(o, SHORTSIDE);
        }
        xorpiecekey(o, X->type, t);
    }

    // Step 3. What the kind added.
    switch (kind) {
    case KIND_SHORT: {
        PieceRecord *rook = recordat(c, SHORTROOK[c]);
        shiftpiece(rook, SHORTCORNER[c]);
        xorpiecekey(c, ROOK, SHORTROOK[c]);
        xorpiecekey(c, ROOK, SHORTCORNER[c]);
        break;
    }
    case KIND_LONG: {
        PieceRecord *rook = recordat(c, LONGROOK[c]);
        shiftpiece(rook, LONGCORNER[c]);
        xorpiecekey(c, ROOK, LONGROOK[c]);
        xorpiecekey(c, ROOK, LONGCORNER[c]);
        break;
    }
    case KIND_EP: {
        PieceRecord *X = &position.pieces[o][histcaptnum(e)];
        relinkpiece(position, X, o);
        const Square victim = Square(c == WHITE ? t + DOWN : t + UP);
        putcell(X, o);
        xorpiecekey(o, PAWN, victim);
        break;
    }
    case KIND_PROMQ:
    case KIND_PROMR:
    case KIND_PROMB:
    case KIND_PROMN: {
        const int promoted = R->type;
        R->type = PAWN;
        putcell(R, c);
        xorpiecekey(c, promoted, f);
        xorpiecekey(c, PAWN, f);
        break;
    }
    default:
        break;
    }

    // Step 4. The mover's castling rights, move number, side, en passant.
    if (e & histbit(HIST_SHORT_BIT)) restoreflag(c, SHORTSIDE);
    if (e & histbit(HIST_LONG_BIT)) restoreflag(c, LONGSIDE);
    if (c == BLACK) position.movenum--;
    position.blackmove = c;
    if (position.enpassant != 0) xorep(position.enpassant);
    position.enpassant = histep(e);
    if (position.enpassant != 0) xorep(position.enpassant);
}

// Rebuilds the top move's word (its target is the piece's current square)
// for redo; must run before the move is unmade. A full redo stack keeps what
// it has.
void pushunmade() {
    if (position.omoves == 0 || position.unmade >= unsigned(MAXHISTORY)) return;
    const HistoryEntry e = position.history[position.omoves - 1];
    const int n = histnum(e);
    const int c = sidetomove() ^ 1;  // the side that made the top move
    position.unmadelist[position.unmade++] = makemoveword(n, position.pieces[c][n].pos, histflags(e));
}

// Refuses (1, nothing changed) a number outside the list, an illegal move and
// a move that would overflow the history or halfmove stack.
int playmove(const MoveList &list, unsigned i) {
    if (i >= list.moves || historyfull()) return 1;
    const Move m = list.move[i];
    const bool pawnmove = movesapawn(m);
    if (makemove(m)) {
        unmakemove();
        return 1;
    }
    advanceclock(m, pawnmove);
    return 0;
}

int takeback() {
    if (position.omoves == 0) return 0;
    pushunmade();
    unmakemove();
    if (position.hmovedepth != 0) position.Hmove = position.hmovestack[--position.hmovedepth];
    return 0;
}

// The redo word may come from another position (playmove does not empty the
// redo stack), so it is played only when it is a move of this list. With the
// history full the word is kept for later and nothing changes.
int redomove() {
    if (position.unmade == 0) return 0;
    if (historyfull()) return 1;
    const Move w = position.unmadelist[--position.unmade];
    MoveList list;
    genmoves(position, list);
    bool found = false;
    for (uint32_t i = 0; i < list.moves && i < unsigned(MOVESTORE); i++) {
        if (list.move[i] == w) {
            found = true;
            break;
        }
    }
    if (!found) return 1;
    const bool pawnmove = movesapawn(w);
    if (makemove(w)) {
        unmakemove();
        return 1;
    }
    if (printfindings(checkposition()) != 0) return 1;
    advanceclock(w, pawnmove);
    return 0;
}
