// Pseudo-legal move generation. The order of the MoveList is visible to the
// user (moves are chosen by their index), so it is fixed: the piece list from
// its head, and within each piece the direction orders below. Legality is
// left to makemove.
#include "moves/moves.h"

namespace {

// Write cursor into position.movelist.move during one genmoves call. The
// array has room for MOVESTORE words, more than 16 pieces can produce, so no
// bound test is needed here.
Move *cursor;
int mover;        // colour to move
int moverbit;     // mover's colour bit in a cell (0 or 8)

inline void addmove(int num, Square target, int flags) { *cursor++ = makemoveword(num, target, flags); }

// A promoting pawn gives four words, queen first.
inline void addpawnmove(int num, Square target, int capture, int promotion) {
    if (promotion == 0) {
        addmove(num, target, capture);
        return;
    }
    addmove(num, target, KIND_PROMQ | capture);
    addmove(num, target, KIND_PROMR | capture);
    addmove(num, target, KIND_PROMB | capture);
    addmove(num, target, KIND_PROMN | capture);
}

// For an on-board square: occupied by the side not to move.
inline bool isenemy(uint8_t cell) { return cell != EMPTY && (cell & 8) != moverbit; }

// One sliding direction, nearest square first; stops at the first piece.
inline void genray(const PieceRecord *r, int step, int kind) {
    const uint8_t *board = position.board;
    for (Square s = Square(r->pos + step); onboard(s); s = Square(s + step)) {
        const uint8_t cell = board[s];
        if (cell == EMPTY) {
            addmove(r->num, s, kind);
            continue;
        }
        if (isenemy(cell)) addmove(r->num, s, kind | CAPTURE);
        return;
    }
}

// A stepping piece's target: empty gives the kind, enemy the capture flags.
inline void genstep(const PieceRecord *r, int step, int kind) {
    const Square s = Square(r->pos + step);
    if (!onboard(s)) return;
    const uint8_t cell = position.board[s];
    if (cell == EMPTY) addmove(r->num, s, kind);
    else if (isenemy(cell)) addmove(r->num, s, kind | CAPTURE);
}

// Castling needs only the flag and empty squares between king and rook; the
// attacked squares are tested by makemove after the move.
void genking(const PieceRecord *r) {
    const uint8_t *board = position.board;
    if (mover == WHITE) {
        if (position.wshort && board[0x50] == EMPTY && board[0x60] == EMPTY) addmove(r->num, 0x60, KIND_SHORT);
        if (position.wlong && board[0x30] == EMPTY && board[0x20] == EMPTY && board[0x10] == EMPTY) {
            addmove(r->num, 0x20, KIND_LONG);
        }
    } else {
        if (position.bshort && board[0x57] == EMPTY && board[0x67] == EMPTY) addmove(r->num, 0x67, KIND_SHORT);
        if (position.blong && board[0x37] == EMPTY && board[0x27] == EMPTY && board[0x17] == EMPTY) {
            addmove(r->num, 0x27, KIND_LONG);
        }
    }
    static const int steps[8] = {1, -1, 15, -15, 16, -16, 17, -17};
    for (int step : steps) genstep(r, step, KIND_KING);
}

void genlines(const PieceRecord *r, int kind) {
    genray(r, UP, kind);
    genray(r, DOWN, kind);
    genray(r, RIGHT, kind);
    genray(r, LEFT, kind);
}

void gendiagonals(const PieceRecord *r) {
    genray(r, 15, KIND_NORMAL);
    genray(r, -15, KIND_NORMAL);
    genray(r, 17, KIND_NORMAL);
    genray(r, -17, KIND_NORMAL);
}

void genknight(const PieceRecord *r) {
    static const int steps[8] = {14, 18, 31, 33, -14, -18, -31, -33};
    for (int step : steps) genstep(r, step, KIND_NORMAL);
}

// Captures first (towards the a-file, then the h-file), then the push and
// the double step. The on-board test of the push matters only for a position
// that failed its check (a pawn on its last rank).
void genpawn(const PieceRecord *r) {
    const uint8_t *board = position.board;
    const Square pos = r->pos;
    const int rank = ranknum(pos);
    const int forward = mover == WHITE ? UP : DOWN;
    const int promotion = rank == (mover == WHITE ? 6 : 1);
    const Square captures[2] = {Square(pos + forward + LEFT * forward), Square(pos + forward + RIGHT * forward)};
    for (Square s : captures) {
        if (!onboard(s)) continue;
        const uint8_t cell = board[s];
        if (cell == EMPTY) {
            if (position.enpassant != 0 && position.enpassant == s) addmove(r->num, s, KIND_EP);
        } else if (isenemy(cell)) {
            addpawnmove(r->num, s, CAPTURE, promotion);
        }
    }
    const Square push = Square(pos + forward);
    if (!onboard(push) || board[push] != EMPTY) return;
    addpawnmove(r->num, push, 0, promotion);
    if (rank == (mover == WHITE ? 1 : 6)) {
        const Square twice = Square(push + forward);
        if (onboard(twice) && board[twice] == EMPTY) addmove(r->num, twice, KIND_DOUBLE);
    }
}

}  // namespace

void genmoves() {
    mover = position.blackmove ? BLACK : WHITE;
    moverbit = mover * 8;
    cursor = position.movelist.move;
    for (const PieceRecord *r = position.list[mover]; r != nullptr; r = r->next) {
        switch (r->type) {
            case KING: genking(r); break;
            case QUEEN: gendiagonals(r); genlines(r, KIND_NORMAL); break;
            case ROOK: genlines(r, KIND_ROOK); break;
            case BISHOP: gendiagonals(r); break;
            case KNIGHT: genknight(r); break;
            case PAWN: genpawn(r); break;
            default: break;
        }
    }
    position.movelist.moves = uint32_t(cursor - position.movelist.move);
}
