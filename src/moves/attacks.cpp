// Is a square attacked by a colour? The attacker's piece list is walked and
// rays are read off the board as it stands at the call (makemove tests the
// castling squares after king and rook have moved).
#include "moves/attacktable.h"
#include "moves/moves.h"

using namespace attackdetail;

int lineattack(Square f, Square t) { return reaches(f, t, typebit(ROOK)); }

int diagattack(Square f, Square t) { return reaches(f, t, typebit(BISHOP)); }

int attacked(Square t, int colour) {
    const uint8_t *bits = TYPEBITS[colour & 1];
    for (const PieceRecord *r = position.list[colour & 1]; r != nullptr; r = r->next) {
        if (reaches(r->pos, t, bits[r->type & 7])) return 1;
    }
    return 0;
}
