// Building a position from nothing: clear, place pieces one by one, finish
// (key, consistency check, move list). The start position, the FEN reader
// and every PGN game come this way.
#include <cstdio>
#include <cassert>

#include "moves/moves.h"
#include "position/position.h"

// Rebuilds the key tables from the seed and empties the position. blackmove
// is left alone (every caller sets it); records, stack entries and move words
// are not wiped, the counts mark them free.
void clearposition(uint32_t seed) {
    makekeys(seed);
    for (int s = 0; s < BOARDSIZE; s++) position.board[s] = onboard(s) ? EMPTY : OFFBOARD;
    position.omoves = 0;
    position.movelist.moves = 0;
    position.unmade = 0;
    position.Hmove = 0;
    position.hmovedepth = 0;
    position.refused = 0;
    position.movenum = 1;
    for (int colour = WHITE; colour <= BLACK; colour++) {
        position.npieces[colour] = 0;
        position.list[colour] = nullptr;
    }
    position.wshort = position.wlong = position.bshort = position.blong = 0;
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
    r->prev = nullptr;
    r->next = nullptr;
    putcell(r, colour);
    insertpiece(r, colour);
    position.npieces[colour] = uint8_t(n + 1);
}

// Placing order fixes the piece numbers: K 0, Q 1, R 2 (a) 3 (h), B 4 (c)
// 5 (f), N 6 (b) 7 (g), pawns 8..15 from a to h.
int startposition(uint32_t seed) {
    static const int backtype[8] = {KING, QUEEN, ROOK, ROOK, BISHOP, BISHOP, KNIGHT, KNIGHT};
    static const int backfile[8] = {4, 3, 0, 7, 2, 5, 1, 6};
    clearposition(seed);
    for (int colour = WHITE; colour <= BLACK; colour++) {
        const int backrank = colour == WHITE ? 0 : 7;
        const int pawnrank = colour == WHITE ? 1 : 6;
        for (int i = 0; i < 8; i++) placepiece(backtype[i], makesquare(backfile[i], backrank), colour);
        for (int file = 0; file < 8; file++) placepiece(PAWN, makesquare(file, pawnrank), colour);
    }
    position.wshort = position.wlong = position.bshort = position.blong = 1;
    position.enpassant = 0;
    position.blackmove = 0;
    return finishsetup();
}

// On a failed check the position stays as it is with no moves generated.
// A position in which the side that just moved is still in check cannot
// arise in a game, and its move list would hold king captures that make and
// unmake cannot play, so it is refused as well.
int finishsetup() {
    position.hash = fullhash();
    if (checkposition() != 0) return 1;
    if (incheck(position.blackmove ^ 1)) {
        printf("Illegal position: the side not to move is in check !\n");
        return 1;
    }
    genmoves();
    return 0;
}
