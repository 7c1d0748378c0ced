// The global position and the one list operation that needs a loop: sorted
// insertion while a position is set up. Unlink and relink are inline in
// position.h because make and unmake use them at every node.
#include "position/position.h"

// The whole game state. Between set-ups only makemove and unmakemove change
// it, and after each of their steps every redundant part agrees with the rest
// (checkposition verifies exactly that).
Position position;

// Sorted insertion keeps a freshly set-up list in the order move generation
// walks: king, queens, rooks, bishops, knights, pawns, each by descending
// square. A record goes before the first one of a higher type, or of the same
// type on a lower or equal square.
void insertpiece(PieceRecord *r, int colour) {
    const int type = r->type & TYPEMASK;
    PieceRecord *before = nullptr;
    PieceRecord *at = position.list[colour];
    while (at != nullptr) {
        const int attype = at->type & TYPEMASK;
        if (attype > type || (attype == type && at->pos <= r->pos)) break;
        before = at;
        at = at->next;
    }
    r->prev = before;
    r->next = at;
    if (before == nullptr) position.list[colour] = r;
    else before->next = r;
    if (at != nullptr) at->prev = r;
}

void rebuildsets() {
    for (int colour = WHITE; colour <= BLACK; colour++) {
        position.occupied[colour] = 0;
        for (Bitboard &set : position.pieceset[colour]) set = 0;
    }
    for (int s = 0; s < BOARDSIZE; s++) {
        if (onboard(s)) flipsets(position.board[s], squarebit(Square(s)));
    }
}
