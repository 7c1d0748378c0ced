// Chess960 castling: which castlings the board allows, and making and
// unmaking one. King and rook may start on each other's targets (king f1,
// rook g1) or stay where they are (king g1), so both leave the board before
// either is put back. makemove and unmakemove shift the king as for any move
// before they look at its kind (the standard path pays nothing for
// Chess960), so the board is first put back as it stood.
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

// The rook on sq, found in its list: the king may stand on its cell.
PieceRecord *rookon(Position &pos, int colour, Square sq) {
    for (uint8_t i = pos.list[colour]; i < MAXPIECES; i = pos.pieces[colour][i].next) {
        PieceRecord *r = &pos.pieces[colour][i];
        if (r->type == ROOK && r->pos == sq) return r;
    }
    return nullptr;  // not in a position whose right passed the checker
}

// A king shifted onto its own square (castling where it stands) has left
// its sets as they were but its cell empty: the cell is written back.
inline void restorecell(Position &pos, const PieceRecord *king, int colour) {
    pos.board[king->pos] = makecell(king->num, colour, KING);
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

int castle960(Position &pos, PieceRecord *R, Square f, int side) {
    const int c = sidetomove(pos);
    const Square t = R->pos, rooksq = pos.castlerook[c][side];
    PieceRecord *rook = rookon(pos, c, rooksq);
    if (t == f) {
        restorecell(pos, R, c);
    } else {
        shiftpiece(pos, R, f);
        if (rooksq == t) putcell(pos, rook, c);
    }
    int illegal = 0;
    const int step = t > f ? RIGHT : LEFT;
    for (int s = f;; s += step) {
        if (attacked(pos, Square(s), c ^ 1)) {
            illegal = 1;
            break;
        }
        if (s == t) break;
    }
    shiftpair(pos, R, t, rook, castlerooktarget(c, side), c);
    return illegal;
}

void uncastle960(Position &pos, PieceRecord *R, Square t, int side) {
    const int c = sidetomove(pos) ^ 1;  // the side that castled
    const Square f = R->pos, rt = castlerooktarget(c, side);
    PieceRecord *rook = rookon(pos, c, rt);
    if (t == f) {
        restorecell(pos, R, c);
    } else {
        shiftpiece(pos, R, t);
        if (rt == f) putcell(pos, rook, c);
    }
    shiftpair(pos, R, f, rook, pos.castlerook[c][side], c);
}
