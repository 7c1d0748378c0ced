// Is a square attacked by a colour? No attack tables: the attacker's piece
// list is walked and rays are read off the board as it stands at the call
// (makemove tests the castling squares after king and rook have moved).
#include "moves/moves.h"

namespace {

// Walks from f in one direction while the squares are empty; true on
// reaching t.
inline bool rayreaches(Square f, Square t, int step) {
    for (Square s = Square(f + step); onboard(s); s = Square(s + step)) {
        if (s == t) return true;
        if (position.board[s] != EMPTY) return false;
    }
    return false;
}

// A rank or file is shared only when the file or rank nibble matches,
// which saves walking the rays that cannot arrive.
inline bool online(Square f, Square t) {
    if (filenum(f) == filenum(t)) return rayreaches(f, t, t > f ? UP : DOWN);
    if (ranknum(f) == ranknum(t)) return rayreaches(f, t, t > f ? RIGHT : LEFT);
    return false;
}

inline bool ondiagonal(Square f, Square t) {
    const int df = filenum(t) - filenum(f);
    const int dr = ranknum(t) - ranknum(f);
    if (df == 0 || (df != dr && df != -dr)) return false;
    const int step = (df > 0 ? RIGHT : LEFT) + (dr > 0 ? UP : DOWN);
    return rayreaches(f, t, step);
}

}  // namespace

int lineattack(Square f, Square t) { return online(f, t); }

int diagattack(Square f, Square t) { return ondiagonal(f, t); }

// The offsets of stepping pieces need no on-board test: on a 0x88 board the
// difference of two on-board squares names their file and rank distance, so
// a step that would leave the board can never match.
int attacked(Square t, int colour) {
    for (const PieceRecord *r = position.list[colour]; r != nullptr; r = r->next) {
        const Square p = r->pos;
        const int d = int(t) - int(p);
        switch (r->type) {
            case KING:
                if (d == 1 || d == -1 || d == 15 || d == -15 || d == 16 || d == -16 || d == 17 || d == -17) return 1;
                break;
            case QUEEN:
                if (online(p, t) || ondiagonal(p, t)) return 1;
                break;
            case ROOK:
                if (online(p, t)) return 1;
                break;
            case BISHOP:
                if (ondiagonal(p, t)) return 1;
                break;
            case KNIGHT:
                if (d == 33 || d == 18 || d == -14 || d == -31 || d == -33 || d == -18 || d == 14 || d == 31) return 1;
                break;
            case PAWN:
                if (colour == WHITE ? (d == -15 || d == 17) : (d == -17 || d == 15)) return 1;
                break;
            default:
                break;
        }
    }
    return 0;
}
