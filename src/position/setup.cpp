// Building a position from nothing: clear, then place pieces one by one.
// Making the result playable (key, check, move list) is moves/setup.cpp's.
#include <cassert>

#include "position/position.h"

// Empties the position (the key tables are made once, at start-up). blackmove
// is left alone (every caller sets it); records and stack entries are not
// wiped, the counts mark them free.
void clearposition(Position &pos) {
    for (int s = 0; s < BOARDSIZE; s++) pos.board[s] = onboard(s) ? EMPTY : OFFBOARD;
    rebuildsets(pos);
    pos.checkers = NOCONSTRAINTS;  // until finishsetup works them out
    pos.pinned = 0;
    pos.omoves = 0;
    pos.Hmove = 0;
    pos.refused = 0;
    pos.movenum = 1;
    for (int colour = WHITE; colour <= BLACK; colour++) {
        pos.npieces[colour] = 0;
        pos.list[colour] = NOPIECE;
        pos.castle[colour][SHORTSIDE] = pos.castle[colour][LONGSIDE] = 0;
        pos.castlerook[colour][SHORTSIDE] = SHORTCORNER[colour];
        pos.castlerook[colour][LONGSIDE] = LONGCORNER[colour];
    }
    pos.chess960 = false;
    pos.enpassant = 0;
    pos.hash = HashKey{0, 0};
}

// The caller guarantees a free record, an empty board square and a type
// 1..6; the FEN reader refuses a 17th piece before it gets here. The key is
// left to finishsetup.
void placepiece(Position &pos, int type, Square sq, int colour) {
    const int n = pos.npieces[colour];
    assert(n < MAXPIECES && onboard(sq) && type >= KING && type <= PAWN);
    if (n >= MAXPIECES || !onboard(sq)) return;
    PieceRecord *r = &pos.pieces[colour][n];
    r->type = uint8_t(type);
    r->pos = sq;
    r->num = uint8_t(n);
    r->prev = NOPIECE;
    r->next = NOPIECE;
    putcell(pos, r, colour);
    insertpiece(pos, r, colour);
    pos.npieces[colour] = uint8_t(n + 1);
}
