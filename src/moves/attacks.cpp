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
        if (reaches(r->pos, t, bits[r->type & TYPEMASK])) return 1;
    }
    return 0;
}

namespace attackdetail {

bool boardattacked(int sq, int by) {
    const uint8_t *board = position.board;
    const int bit = colourbit(by);
    for (int j : KNIGHTJUMPS) {
        const int s = sq + j;
        if (onboard(s) && cellkind(board[s]) == bit + KNIGHT) return true;
    }
    for (int j : KINGSTEPS) {
        const int s = sq + j;
        if (onboard(s) && cellkind(board[s]) == bit + KING) return true;
    }
    // A white pawn attacks one rank up, a black pawn one rank down.
    const int p1 = by == WHITE ? sq + LEFT + DOWN : sq + RIGHT + UP;
    const int p2 = by == WHITE ? sq + RIGHT + DOWN : sq + LEFT + UP;
    if (onboard(p1) && cellkind(board[p1]) == bit + PAWN) return true;
    if (onboard(p2) && cellkind(board[p2]) == bit + PAWN) return true;
    for (int d : ORTHOSTEPS) {
        for (int s = sq + d; onboard(s); s += d) {
            const uint8_t c = board[s];
            if (c == EMPTY) continue;
            if (cellkind(c) == bit + ROOK || cellkind(c) == bit + QUEEN) return true;
            break;
        }
    }
    for (int d : DIAGSTEPS) {
        for (int s = sq + d; onboard(s); s += d) {
            const uint8_t c = board[s];
            if (c == EMPTY) continue;
            if (cellkind(c) == bit + BISHOP || cellkind(c) == bit + QUEEN) return true;
            break;
        }
    }
    return false;
}

}  // namespace attackdetail
