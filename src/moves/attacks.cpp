// Is a square attacked by a colour? The attacker's piece list is walked and
// rays are read off the board as it stands at the call (makemove tests the
// castling squares after king and rook have moved).
#include "moves/attacktable.h"
#include "moves/moves.h"

using namespace attackdetail;

namespace {

// Empty squares all the way from f to t along the step.
inline bool rayclear(Square f, Square t, int step) {
    for (Square s = Square(f + step); s != t; s = Square(s + step)) {
        if (position.board[s] != EMPTY) return false;
    }
    return true;
}

// Whether a piece with the reach bit on p reaches t. Both squares must be on
// the board for the table; an off-board one reaches nothing.
inline bool reaches(Square p, Square t, uint8_t bit) {
    if (((p | t) & 0x88) != 0) return false;
    const int i = int(t) - int(p) + DIFFOFFSET;
    if ((attacktable.reach[i] & bit) == 0) return false;
    if ((bit & SLIDERBITS) == 0) return true;
    return rayclear(p, t, attacktable.step[i]);
}

}  // namespace

int lineattack(Square f, Square t) { return reaches(f, t, typebit(ROOK)); }

int diagattack(Square f, Square t) { return reaches(f, t, typebit(BISHOP)); }

int attacked(Square t, int colour) {
    const uint8_t *bits = TYPEBITS[colour & 1];
    for (const PieceRecord *r = position.list[colour & 1]; r != nullptr; r = r->next) {
        if (reaches(r->pos, t, bits[r->type & 7])) return 1;
    }
    return 0;
}
