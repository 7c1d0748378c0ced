// The moves genmoves would list for one piece type and one target square,
// found backwards from the target: each record of the type is asked whether
// it reaches the square, so a move text is matched without the whole list
// being generated. The words are the list's own (kind and capture bit as the
// generators set them) and come in the list's order.
#include "moves/attacktable.h"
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

// The pawn on p: its captures come first in the generator, then the push
// and the double step.
int pawnto(Move *out, const PieceRecord *r, Square t, int mover) {
    const uint8_t *board = position.board;
    const int forward = mover == WHITE ? UP : DOWN;
    const int p = r->pos;
    const int rank = ranknum(r->pos);
    const bool promotion = rank == (mover == WHITE ? 6 : 1);
    const int diff = int(t) - p;
    if (diff == forward + LEFT || diff == forward + RIGHT) {
        const uint8_t cell = board[t];
        if (cell == EMPTY) {
            if (position.enpassant != 0 && position.enpassant == t) {
                out[0] = makemoveword(r->num, t, KIND_EP);
                return 1;
            }
            return 0;
        }
        return cellcolour(cell) != mover ? pawnwords(out, r->num, t, CAPTURE, promotion) : 0;
    }
    const int push = (p + forward) & 0xFF;
    if (!onboard(push) || board[push] != EMPTY) return 0;
    if (diff == forward) return pawnwords(out, r->num, t, 0, promotion);
    if (diff == 2 * forward && rank == (mover == WHITE ? 1 : 6) && board[t] == EMPTY) {
        out[0] = makemoveword(r->num, t, KIND_DOUBLE);
        return 1;
    }
    return 0;
}

// The king's castlings (written for the record wherever it stands, as the
// generator does) ahead of its steps.
int kingto(Move *out, const PieceRecord *r, Square t, int mover) {
    const uint8_t *board = position.board;
    const int home = mover == WHITE ? 0 : 7;
    int n = 0;
    if (t == makesquare(6, home) && position.castle[mover][SHORTSIDE] && board[makesquare(5, home)] == EMPTY &&
        board[t] == EMPTY) {
        out[n++] = makemoveword(r->num, t, KIND_SHORT);
    }
    if (t == makesquare(2, home) && position.castle[mover][LONGSIDE] && board[makesquare(3, home)] == EMPTY &&
        board[t] == EMPTY && board[makesquare(1, home)] == EMPTY) {
        out[n++] = makemoveword(r->num, t, KIND_LONG);
    }
    if (reaches(r->pos, t, typebit(KING)) && enterable(board[t], mover))
        out[n++] = makemoveword(r->num, t, KIND_KING | captureflag(board[t]));
    return n;
}

}  // namespace

int genmovesto(int type, Square t, Move *out) {
    if (!onboard(t)) return 0;
    const int mover = sidetomove();
    const uint8_t cell = position.board[t];
    const int kind = type == ROOK ? KIND_ROOK : KIND_NORMAL;
    const uint8_t bit = typebit(type);
    int n = 0;
    for (const PieceRecord *r = position.list[mover]; r != nullptr; r = r->next) {
        if (r->type != type) continue;
        if (type == PAWN) {
            n += pawnto(out + n, r, t, mover);
        } else if (type == KING) {
            n += kingto(out + n, r, t, mover);
        } else if (reaches(r->pos, t, bit) && enterable(cell, mover)) {
            out[n++] = makemoveword(r->num, t, kind | captureflag(cell));
        }
    }
    return n;
}
