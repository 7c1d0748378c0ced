// The moves genmoves would list for one piece type and one target square,
// found backwards from the target: the squares that reach it are one set,
// and the records of the type standing there are taken in list order, so a
// move text is matched without the whole list being generated. The words are the list's own (kind and capture bit as the
// generators set them) and come in the list's order.
#include <initializer_list>

#include "moves/attacktable.h"
#include "moves/castling.h"
#include "moves/moves.h"

using namespace attackdetail;

namespace {

// For an on-board square: free for the mover to enter or take.
inline bool enterable(uint8_t cell, int mover) { return cell == EMPTY || cellcolour(cell) != mover; }

inline int captureflag(uint8_t cell) { return cell == EMPTY ? 0 : CAPTURE; }

// A promoting pawn's four words, queen first, as the generator writes them.
inline int pawnwords(Move *out, int num, Square t, int capture, bool promotion) {
    if (!promotion) {
        out[0] = makemoveword(num, t, capture);
        return 1;
    }
    for (int k = 0; k < 4; k++) out[k] = makemoveword(num, t, (KIND_PROMQ + k) | capture);
    return 4;
}

// The pawn that stands on s, if it is the mover's.
inline const PieceRecord *ownpawn(const Position &pos, int s, int mover) {
    if (!onboard(s)) return nullptr;
    const uint8_t cell = pos.board[s];
    return cellkind(cell) == colourbit(mover) + PAWN ? &pos.pieces[mover][cellnum(cell)] : nullptr;
}

// Whether record a comes before record b in their side's list.
inline bool listedbefore(const Position &pos, const PieceRecord *a, const PieceRecord *b, int colour) {
    for (const PieceRecord *r = nextpiece(pos, colour, a); r != nullptr; r = nextpiece(pos, colour, r)) {
        if (r == b) return true;
    }
    return false;
}

// The pawns are found from the target on the board: the captures come from
// the two squares diagonally behind it, a step from the square behind, a
// double step from the one behind that. Only two captures can come from
// different pawns, and they are put in list order.
int pawnsto(const Position &pos, Move *out, Square t, int mover) {
    const uint8_t *board = pos.board;
    const int back = mover == WHITE ? DOWN : UP;
    const int startrank = mover == WHITE ? 1 : 6;
    const int lastrank = mover == WHITE ? 6 : 1;  // the rank a pawn promotes from
    const uint8_t cell = board[t];
    if (cell == EMPTY) {
        const int behind = t + back;
        if (const PieceRecord *r = ownpawn(pos, behind, mover)) {
            return pawnwords(out, r->num, t, 0, ranknum(r->pos) == lastrank);
        }
        if (onboard(behind) && board[behind] == EMPTY) {
            const PieceRecord *r = ownpawn(pos, behind + back, mover);
            if (r != nullptr && ranknum(r->pos) == startrank) {
                out[0] = makemoveword(r->num, t, KIND_DOUBLE);
                return 1;
            }
        }
        if (pos.enpassant == 0 || pos.enpassant != t) return 0;
    } else if (cellcolour(cell) == mover) {
        return 0;
    }
    const PieceRecord *a = ownpawn(pos, t + back + LEFT, mover);
    const PieceRecord *b = ownpawn(pos, t + back + RIGHT, mover);
    if (a != nullptr && b != nullptr && listedbefore(pos, b, a, mover)) {
        const PieceRecord *first = b;
        b = a;
        a = first;
    }
    int n = 0;
    for (const PieceRecord *r : {a, b}) {
        if (r == nullptr) continue;
        if (cell == EMPTY) out[n++] = makemoveword(r->num, t, KIND_EP);
        else n += pawnwords(out + n, r->num, t, CAPTURE, ranknum(r->pos) == lastrank);
    }
    return n;
}

// The king's castlings (written for the record wherever it stands, as the
// generator does) ahead of its steps.
int kingto(const Position &pos, Move *out, const PieceRecord *r, Square t, int mover) {
    const uint8_t *board = pos.board;
    const int home = mover == WHITE ? 0 : 7;
    int n = 0;
    if (pos.chess960) [[unlikely]] {
        for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
            if (t == castlekingtarget(mover, side) && castlingopen(pos, mover, side, r->pos))
                out[n++] = makemoveword(r->num, t, castlekind(side));
        }
    } else if (t == makesquare(6, home) && pos.castle[mover][SHORTSIDE] && board[makesquare(5, home)] == EMPTY &&
        board[t] == EMPTY) {
        out[n++] = makemoveword(r->num, t, KIND_SHORT);
    } else if (t == makesquare(2, home) && pos.castle[mover][LONGSIDE] && board[makesquare(3, home)] == EMPTY &&
        board[t] == EMPTY && board[makesquare(1, home)] == EMPTY) {
        out[n++] = makemoveword(r->num, t, KIND_LONG);
    }
    if ((attacktables.king[bitindex(t)] & squarebit(r->pos)) != 0 && enterable(board[t], mover))
        out[n++] = makemoveword(r->num, t, KIND_KING | captureflag(board[t]));
    return n;
}

// The squares from which a piece of the type (queen to knight) reaches the
// square of bit b.
Bitboard reach(const Position &pos, int type, int b) {
    const Bitboard occupied = pos.occupied[WHITE] | pos.occupied[BLACK];
    switch (type) {
    case QUEEN: return rookreach(b, occupied) | bishopreach(b, occupied);
    case ROOK: return rookreach(b, occupied);
    case BISHOP: return bishopreach(b, occupied);
    case KNIGHT: return attacktables.knight[b];
    default: return 0;
    }
}

}  // namespace

int genmovesto(const Position &pos, int type, Square t, Move *out) {
    if (!onboard(t)) return 0;
    const int mover = sidetomove(pos);
    if (type == PAWN) return pawnsto(pos, out, t, mover);
    int n = 0;
    if (type == KING) {
        const Bitboard kings = pos.pieceset[mover][KING];
        if (kings == 0) return 0;
        if (onebit(kings)) return kingto(pos, out, &pos.pieces[mover][cellnum(pos.board[squareofbit(firstbit(kings))])], t, mover);
        for (const PieceRecord *r = firstpiece(pos, mover); r != nullptr; r = nextpiece(pos, mover, r)) {
            if (r->type == KING) n += kingto(pos, out + n, r, t, mover);
        }
        return n;
    }
    const uint8_t cell = pos.board[t];
    if (cell != EMPTY && cellcolour(cell) == mover) return 0;
    const int flags = (type == ROOK ? KIND_ROOK : KIND_NORMAL) | captureflag(cell);
    const Bitboard from = reach(pos, type, bitindex(t)) & pos.pieceset[mover][type];
    if (from == 0) return 0;
    // One piece: the record its cell names. More: in the order of the list.
    if (onebit(from)) {
        out[0] = makemoveword(cellnum(pos.board[squareofbit(firstbit(from))]), t, flags);
        return 1;
    }
    for (const PieceRecord *r = firstpiece(pos, mover); r != nullptr; r = nextpiece(pos, mover, r)) {
        if (r->type == type && (from & squarebit(r->pos)) != 0) out[n++] = makemoveword(r->num, t, flags);
    }
    return n;
}
