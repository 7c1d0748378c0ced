// Building a position from nothing: clear, then place pieces one by one.
// Making the result playable (key, check, move list) is moves/setup.cpp's.
// Everything here is constexpr, so that the start position is a constant
// built by the same steps as every other set-up; position.h includes it.
#pragma once

#include <cassert>

#include "position/position.h"

// Sorted insertion keeps a freshly set-up list in the order move generation
// walks: king, queens, rooks, bishops, knights, pawns, each by descending
// square. A record goes before the first one of a higher type, or of the same
// type on a lower or equal square.
constexpr void insertpiece(Position &pos, PieceRecord *r, int colour) {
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

// The sets built afresh from the board, for a board written cell by cell.
constexpr void rebuildsets(Position &pos) {
    for (int colour = WHITE; colour <= BLACK; colour++) {
        pos.occupied[colour] = 0;
        for (Bitboard &set : pos.pieceset[colour]) set = 0;
    }
    for (int s = 0; s < BOARDSIZE; s++) {
        if (onboard(s)) flipsets(pos, pos.board[s], squarebit(Square(s)));
    }
}

// Empties the position (the key tables are made once, at start-up). blackmove
// is left alone (every caller sets it); records and stack entries are not
// wiped, the counts mark them free.
constexpr void clearposition(Position &pos) {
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
constexpr void placepiece(Position &pos, int type, Square sq, int colour) {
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
