// The one list operation that needs a loop: sorted insertion while a
// position is set up. Unlink and relink are inline in position.h because
// make and unmake use them at every node. Between set-ups only makemove and
// unmakemove change a position, and after each of their steps every
// redundant part agrees with the rest (checkposition verifies exactly that).
#include "position/position.h"

// Sorted insertion keeps a freshly set-up list in the order move generation
// walks: king, queens, rooks, bishops, knights, pawns, each by descending
// square. A record goes before the first one of a higher type, or of the same
// type on a lower or equal square.
void insertpiece(Position &pos, PieceRecord *r, int colour) {
    const int type = r->type & TYPEMASK;
    PieceRecord *records = pos.pieces[colour];
    uint8_t before = NOPIECE;
    uint8_t at = pos.list[colour];
    while (at != NOPIECE) {
        const int attype = records[at].type & TYPEMASK;
        if (attype > type || (attype == type && records[at].pos <= r->pos)) break;
        before = at;
        at = records[at].next;
    }
    r->prev = before;
    r->next = at;
    if (before == NOPIECE) pos.list[colour] = r->num;
    else records[before].next = r->num;
    if (at != NOPIECE) records[at].prev = r->num;
}

void rebuildsets(Position &pos) {
    for (int colour = WHITE; colour <= BLACK; colour++) {
        pos.occupied[colour] = 0;
        for (Bitboard &set : pos.pieceset[colour]) set = 0;
    }
    for (int s = 0; s < BOARDSIZE; s++) {
        if (onboard(s)) flipsets(pos, pos.board[s], squarebit(Square(s)));
    }
}
