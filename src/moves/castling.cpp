// Chess960 castling: which castlings the board allows, and making and
// unmaking one. King and rook may start on each other's targets (king f1,
// rook g1) or stay where they are (king g1), so both leave the board before
// either is put back.
#include "moves/castling.h"

namespace {

inline Square lower(Square a, Square b) { return a < b ? a : b; }
inline Square higher(Square a, Square b) { return a > b ? a : b; }

// Takes king and rook off their squares and puts them on the others, with
// the rook's keys.
void shiftpair(Position &pos, PieceRecord *king, Square kingto, PieceRecord *rook, Square rookto, int colour) {
    xorpiecekey(pos, colour, ROOK, rook->pos);
    xorpiecekey(pos, colour, ROOK, rookto);
    emptycell(pos, king->pos);
    emptycell(pos, rook->pos);
    king->pos = kingto;
    rook->pos = rookto;
    putcell(pos, king, colour);
    putcell(pos, rook, colour);
}

inline PieceRecord *rookrecord(Position &pos, int colour, Square sq) {
    return &pos.pieces[colour][cellnum(pos.board[sq])];
}

}  // namespace

bool castlingopen(const Position &pos, int colour, int side, Square kingsq) {
    if (!pos.castle[colour][side]) return false;
    const Square rooksq = pos.castlerook[colour][side];
    const uint8_t *board = pos.board;
    const int backrank = colour == WHITE ? 0 : 7;
    if (ranknum(kingsq) != backrank || cellkind(board[rooksq]) != (colourbit(colour) | ROOK)) return false;
    const Square kt = castlekingtarget(colour, side), rt = castlerooktarget(colour, side);
    const Square first = lower(lower(kingsq, rooksq), lower(kt, rt));
    const Square last = higher(higher(kingsq, rooksq), higher(kt, rt));
    for (int s = first; s <= last; s += RIGHT) {
        if (board[s] != EMPTY && s != kingsq && s != rooksq) return false;
    }
    return true;
}

Move *castlings960(const Position &pos, Move *out, int colour, int kingnum, Square kingsq) {
    for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
        if (castlingopen(pos, colour, side, kingsq)) *out++ = makemoveword(kingnum, castlekingtarget(colour, side), castlekind(side));
    }
    return out;
}

int castle960(Position &pos, PieceRecord *R, Square t, int side) {
    const int c = sidetomove(pos);
    const Square f = R->pos;
    int illegal = 0;
    const int step = t > f ? RIGHT : LEFT;
    for (int s = f;; s += step) {
        if (attacked(pos, Square(s), c ^ 1)) {
            illegal = 1;
            break;
        }
        if (s == t) break;
    }
    shiftpair(pos, R, t, rookrecord(pos, c, pos.castlerook[c][side]), castlerooktarget(c, side), c);
    return illegal;
}

void uncastle960(Position &pos, PieceRecord *R, Square f, int side) {
    const int c = cellcolour(pos.board[R->pos]);
    shiftpair(pos, R, f, rookrecord(pos, c, castlerooktarget(c, side)), pos.castlerook[c][side], c);
}
