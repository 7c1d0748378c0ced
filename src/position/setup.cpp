// Building a position from nothing: clear, then place pieces one by one.
// Making the result playable (key, check, move list) is moves/setup.cpp's.
#include <cassert>

#include "position/position.h"

// Rebuilds the key tables from the seed and empties the position. blackmove
// is left alone (every caller sets it); records and stack entries are not
// wiped, the counts mark them free.
void clearposition(uint32_t seed) {
    makekeys(seed);
    for (int s = 0; s < BOARDSIZE; s++) position.board[s] = onboard(s) ? EMPTY : OFFBOARD;
    rebuildsets();
    position.omoves = 0;
    position.unmade = 0;
    position.Hmove = 0;
    position.hmovedepth = 0;
    position.refused = 0;
    position.movenum = 1;
    for (int colour = WHITE; colour <= BLACK; colour++) {
        position.npieces[colour] = 0;
        position.list[colour] = NOPIECE;
        position.castle[colour][SHORTSIDE] = position.castle[colour][LONGSIDE] = 0;
    }
    position.enpassant = 0;
    position.hash = HashKey{0, 0};
}

// The caller guarantees a free record, an empty board square and a type
// 1..6; the FEN reader refuses a 17th piece before it gets here. The key is
// left to finishsetup.
void placepiece(int type, Square sq, int colour) {
    const int n = position.npieces[colour];
    assert(n < MAXPIECES && onboard(sq) && type >= KING && type <= PAWN);
    if (n >= MAXPIECES || !onboard(sq)) return;
    PieceRecord *r = &position.pieces[colour][n];
    r->type = uint8_t(type);
    r->pos = sq;
    r->num = uint8_t(n);
    r->prev = NOPIECE;
    r->next = NOPIECE;
    putcell(r, colour);
    insertpiece(position, r, colour);
    position.npieces[colour] = uint8_t(n + 1);
}
