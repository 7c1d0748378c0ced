// The last ply of a tree count: the moves of the position whose moves are the
// leaves, counted as genmoves would generate them and each judged as makemove
// would judge it, from the checks and pins of the mover's king (the legality
// judge's finder), without making it and without touching the MoveList.
// Castling and en passant, whose tests are unusual, are judged on the board
// directly. The counters that add these up are search/treecount.cpp's.
#include <initializer_list>

#include "moves/attacktable.h"
#include "moves/moves.h"

namespace {

using namespace attackdetail;

// The mover's king and what constrains its side at the current leaf parent.
int mover, enemy;
KingState kingstate;

inline void target(LeafCount &n, int t, int pin, bool free, uint32_t times) {
    n.pseudo += times;
    if (free || keepsking(kingstate, t, pin)) n.legal += times;
}

void countrays(LeafCount &n, int from, const int *dirs, int pin, bool free) {
    const uint8_t *board = position.board;
    for (int k = 0; k < 4; k++) {
        const int d = dirs[k];
        for (int s = from + d; onboard(s); s += d) {
            const uint8_t c = board[s];
            if (c == EMPTY) {
                target(n, s, pin, free, 1);
                continue;
            }
            if (cellcolour(c) != mover) target(n, s, pin, free, 1);
            break;
        }
    }
}

// En passant removes two pieces from the king's lines; it is tried on the
// board and undone.
bool eplegal(int from, int to) {
    uint8_t *board = position.board;
    const int victim = mover == WHITE ? to + DOWN : to + UP;
    const uint8_t cf = board[from], ct = board[to], cv = board[victim];
    board[to] = cf;
    board[from] = EMPTY;
    board[victim] = EMPTY;
    const bool ok = !boardattacked(kingstate.kingsq, enemy);
    board[from] = cf;
    board[to] = ct;
    board[victim] = cv;
    return ok;
}

// Castling as makemove judges it: not out of check, not across or onto an
// attacked square (the b-square of long castling is not looked at). King
// and rook at home are what a castling flag promises; should they not be,
// the move is made and unmade to get makemove's own answer.
bool castlelegal(const PieceRecord *king, int kind) {
    const int corner = kind == KIND_SHORT ? SHORTCORNER[mover] : LONGCORNER[mover];
    const int dir = kind == KIND_SHORT ? RIGHT : LEFT;
    const int kingsq = kingstate.kingsq;
    if (kingsq != KINGHOME[mover] || position.board[corner] != makecell(cellnum(position.board[corner]), mover, ROOK)) {
        const int ok = makemove(makemoveword(king->num, Square(KINGHOME[mover] + 2 * dir), kind)) == 0;
        unmakemove();
        return ok;
    }
    return kingstate.nchecks == 0 && !boardattacked(kingsq + dir, enemy) && !boardattacked(kingsq + 2 * dir, enemy);
}

void countking(LeafCount &n, const PieceRecord *king) {
    uint8_t *board = position.board;
    const int32_t shortflag = position.castle[mover][SHORTSIDE];
    const int32_t longflag = position.castle[mover][LONGSIDE];
    const int home = KINGHOME[mover];
    if (shortflag && board[home + RIGHT] == EMPTY && board[home + 2 * RIGHT] == EMPTY) {
        n.pseudo++;
        if (castlelegal(king, KIND_SHORT)) n.legal++;
    }
    if (longflag && board[home + LEFT] == EMPTY && board[home + 2 * LEFT] == EMPTY &&
        board[home + 3 * LEFT] == EMPTY) {
        n.pseudo++;
        if (castlelegal(king, KIND_LONG)) n.legal++;
    }
    // The king is lifted so that the rays it would block pass its square.
    const uint8_t kingcell = board[kingstate.kingsq];
    board[kingstate.kingsq] = EMPTY;
    for (int d : KINGSTEPS) {
        const int s = kingstate.kingsq + d;
        if (!onboard(s)) continue;
        const uint8_t c = board[s];
        if (c != EMPTY && cellcolour(c) == mover) continue;
        n.pseudo++;
        if (!boardattacked(s, enemy)) n.legal++;
    }
    board[kingstate.kingsq] = kingcell;
}

void countpawn(LeafCount &n, const PieceRecord *r, int pin, bool free) {
    const uint8_t *board = position.board;
    const int pos = r->pos;
    const int rank = ranknum(r->pos);
    const int forward = mover == WHITE ? UP : DOWN;
    const uint32_t times = rank == (mover == WHITE ? 6 : 1) ? 4 : 1;  // a promotion is four moves
    for (int side : {LEFT, RIGHT}) {
        const int s = pos + forward + side * forward;
        if (!onboard(s)) continue;
        const uint8_t c = board[s];
        if (c == EMPTY) {
            if (position.enpassant != 0 && position.enpassant == s) {
                n.pseudo++;
                if (eplegal(pos, s)) n.legal++;
            }
        } else if (cellcolour(c) != mover) {
            target(n, s, pin, free, times);
        }
    }
    const int push = pos + forward;
    if (!onboard(push) || board[push] != EMPTY) return;
    target(n, push, pin, free, times);
    if (rank == (mover == WHITE ? 1 : 6)) {
        const int twice = push + forward;
        if (onboard(twice) && board[twice] == EMPTY) target(n, twice, pin, free, 1);
    }
}

void countjumps(LeafCount &n, int from, int pin, bool free) {
    const uint8_t *board = position.board;
    for (int j : KNIGHTJUMPS) {
        const int s = from + j;
        if (!onboard(s)) continue;
        const uint8_t c = board[s];
        if (c == EMPTY || cellcolour(c) != mover) target(n, s, pin, free, 1);
    }
}

}  // namespace

LeafCount lastplycount() {
    mover = sidetomove();
    enemy = mover ^ 1;
    const PieceRecord *king = position.list[mover];
    kingstate.kingsq = king->pos;
    findchecksandpins(kingstate, mover);
    LeafCount n{0, 0, false};
    for (const PieceRecord *r = king; r != nullptr; r = r->next) {
        const int pin = kingstate.pinstep[r->num];
        const bool free = kingstate.nchecks == 0 && pin == 0;
        switch (r->type) {
            case KING: countking(n, r); break;
            case QUEEN:
                countrays(n, r->pos, DIAGSTEPS, pin, free);
                countrays(n, r->pos, ORTHOSTEPS, pin, free);
                break;
            case ROOK: countrays(n, r->pos, ORTHOSTEPS, pin, free); break;
            case BISHOP: countrays(n, r->pos, DIAGSTEPS, pin, free); break;
            case KNIGHT: countjumps(n, r->pos, pin, free); break;
            case PAWN: countpawn(n, r, pin, free); break;
            default: break;
        }
    }
    n.incheck = kingstate.nchecks > 0;
    return n;
}
