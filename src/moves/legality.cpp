// Legality without making the moves, answering exactly what makemove would:
// the count of a position's moves, where the checks and pins of the mover's
// king are found once and each move is judged from them (a game replay with
// legal counts asks this in every position, where a make and unmake per move
// would cost many times more; the last-ply counter does it without a list
// where the king heads its side alone), and one move on its own for the move
// parser. The moves whose test is unusual are still made.
#include <initializer_list>

#include "moves/attacktable.h"
#include "moves/moves.h"

using namespace attackdetail;

// Every enemy piece that can reach the king's square across the empty board
// is looked at (one table lookup dismisses the others): a stepping piece
// gives check, a slider gives check with nothing between, and pins the one
// own piece that stands between alone.
void attackdetail::findchecksandpins(KingState &k, int mover) {
    const int enemy = mover ^ 1;
    const uint8_t *bits = TYPEBITS[enemy];
    const uint8_t *board = position.board;
    const int sq = k.kingsq;
    k.nchecks = 0;
    k.checksq = 0;
    k.checkstep = 0;
    k.npins = 0;
    for (int8_t &p : k.pinstep) p = 0;
    for (const PieceRecord *r = position.list[enemy]; r != nullptr; r = r->next) {
        const int p = r->pos;
        const uint8_t bit = bits[r->type & TYPEMASK];
        if ((p & 0x88) != 0 || (attacktable.reach[diffindex(p, sq)] & bit) == 0) continue;
        if ((bit & SLIDERBITS) == 0) {
            k.nchecks++;
            k.checksq = p;
            k.checkstep = 0;
            continue;
        }
        const int d = stepbetween(sq, p);
        int own = -1;  // number of the one own piece between, -1 for none
        bool blocked = false;
        for (int s = sq + d; s != p; s += d) {
            const uint8_t c = board[s];
            if (c == EMPTY) continue;
            if (own >= 0 || cellcolour(c) != mover) {
                blocked = true;
                break;
            }
            own = cellnum(c);
        }
        if (blocked) continue;
        if (own >= 0) {
            k.pinstep[own] = int8_t(d);
            k.npins++;
        } else {
            k.nchecks++;
            k.checksq = p;
            k.checkstep = d;
        }
    }
}

namespace {

// makemove's own answer, for the moves whose test is unusual.
inline bool makesure(Move m) {
    const int illegal = makemove(m);
    unmakemove();
    return illegal == 0;
}

uint32_t countbymaking() {
    return forlegalmoves<MoveOrder::FIRST_TO_LAST>([](uint32_t) { return WALK_NEXT; }).legal;
}

// Castling tests three squares after king and rook have moved, en passant
// empties a square off the move's line, and taking a king (only in a broken
// set-up) leaves its side without a list head: makemove answers these.
inline bool unusual(Move m) {
    const int kind = movekind(m);
    return kind == KIND_SHORT || kind == KIND_LONG || kind == KIND_EP ||
           (iscapture(m) && celltype(position.board[moveto(m)]) == KING);
}

// The king's steps, judged together as makemove judges each: attacked() at
// the target with the king off its square (so that a ray through it counts),
// in one walk of the enemy list for all targets. A piece the king takes
// stands on the target itself and attacks nothing there.
constexpr int KINGSTEPSMAX = 8;

// Per difference king - p: the reach bits of the pieces on p that could
// attack at least one square next to the king on an empty board. A piece
// without its bit there cannot attack any of the king's targets, which
// dismisses most pieces, the pawns above all, with one lookup.
struct NearTable {
    uint8_t reach[DIFFTABLESIZE];
};
constexpr NearTable makeneartable() {
    NearTable n{};
    for (int df = -7; df <= 7; df++) {
        for (int dr = -7; dr <= 7; dr++) {
            for (int of = -1; of <= 1; of++) {
                for (int orr = -1; orr <= 1; orr++) {
                    const int tf = df + of, tr = dr + orr;
                    if ((of == 0 && orr == 0) || tf < -7 || tf > 7 || tr < -7 || tr > 7) continue;
                    n.reach[df * 16 + dr + DIFFOFFSET] |= attacktable.reach[tf * 16 + tr + DIFFOFFSET];
                }
            }
        }
    }
    return n;
}
constexpr NearTable neartable = makeneartable();

uint32_t safesteps(const int *target, int n, int kingsq, int enemy) {
    if (n == 0) return 0;
    bool hit[KINGSTEPSMAX] = {};
    int left = n;
    const uint8_t *bits = TYPEBITS[enemy];
    const uint8_t cell = position.board[kingsq];
    position.board[kingsq] = EMPTY;
    for (const PieceRecord *r = position.list[enemy]; r != nullptr && left > 0; r = r->next) {
        const uint8_t bit = bits[r->type & TYPEMASK];
        if ((r->pos & 0x88) != 0 || (neartable.reach[diffindex(r->pos, kingsq)] & bit) == 0) continue;
        for (int j = 0; j < n; j++) {
            if (!hit[j] && reaches(r->pos, Square(target[j]), bit)) {
                hit[j] = true;
                left--;
            }
        }
    }
    position.board[kingsq] = cell;
    return uint32_t(left);
}

}  // namespace

namespace {

// The count over the MoveList as it stands.
uint32_t listcount() {
    const uint32_t n = position.movelist.moves < uint32_t(MOVESTORE) ? position.movelist.moves : uint32_t(MOVESTORE);
    const int mover = sidetomove();
    const PieceRecord *king = position.list[mover];
    // A list without its king first belongs to a set-up that failed; only
    // makemove knows what it answers there.
    if (king == nullptr || king->type != KING || !onboard(king->pos) ||
        position.board[king->pos] != makecell(king->num, mover, KING)) {
        return countbymaking();
    }

    KingState k;
    k.kingsq = king->pos;
    findchecksandpins(k, mover);
    uint32_t legal = 0;
    int steps[KINGSTEPSMAX];
    int nsteps = 0;
    // With no check, no pin and no en passant every move but the king's
    // keeps the king safe, and the king's come first, as it heads the list.
    const bool free = k.nchecks == 0 && k.npins == 0 && position.enpassant == 0;
    for (uint32_t i = 0; i < n; i++) {
        const Move m = position.movelist.move[i];
        if (free && movepiece(m) != king->num) {
            legal += n - i;
            break;
        }
        if (unusual(m)) {
            legal += makesure(m);
        } else if (movepiece(m) == king->num) {
            if (nsteps == KINGSTEPSMAX) {
                legal += safesteps(steps, nsteps, k.kingsq, mover ^ 1);
                nsteps = 0;
            }
            steps[nsteps++] = moveto(m);
        } else {
            // makemove tests the king that heads the list, so any other
            // piece, even a second king of a broken set-up, goes here.
            legal += keepsking(k, moveto(m), k.pinstep[movepiece(m)]);
        }
    }
    return legal + safesteps(steps, nsteps, k.kingsq, mover ^ 1);
}

// One king heading its side's list, standing where its cell says: the
// position the count without a list is made for.
bool onekinghead() {
    const int mover = sidetomove();
    const PieceRecord *king = position.list[mover];
    if (king == nullptr || king->type != KING || !onboard(king->pos) ||
        position.board[king->pos] != makecell(king->num, mover, KING)) {
        return false;
    }
    for (const PieceRecord *r = king->next; r != nullptr; r = r->next) {
        if (r->type == KING) return false;
    }
    return true;
}

// ---- The count without a list: the moves genmoves would list, walked on
// the board piece by piece as the generators walk them, each counted when
// makemove would accept it. A piece that is neither pinned nor facing a
// check (FREE) keeps the king safe with every move it has.

int mover;  // the side to move, while a count runs
KingState kingstate;

inline bool enterable(uint8_t cell) { return cell == EMPTY || cellcolour(cell) != mover; }

template <bool FREE> inline uint32_t countray(int from, int d, int pin) {
    const uint8_t *board = position.board;
    uint32_t n = 0;
    for (int s = from + d; onboard(s); s += d) {
        const uint8_t cell = board[s];
        if (cell != EMPTY && cellcolour(cell) == mover) break;
        if (FREE || keepsking(kingstate, s, pin)) n++;
        if (cell != EMPTY) break;
    }
    return n;
}

template <bool FREE> inline uint32_t countrays(int from, const int *dirs, int pin) {
    return countray<FREE>(from, dirs[0], pin) + countray<FREE>(from, dirs[1], pin) +
           countray<FREE>(from, dirs[2], pin) + countray<FREE>(from, dirs[3], pin);
}

// A knight's jump never stays on a line through the king, so a pinned
// knight has no move.
template <bool FREE> inline uint32_t countjumps(int from) {
    const uint8_t *board = position.board;
    uint32_t n = 0;
    for (int j : KNIGHTJUMPS) {
        const int s = from + j;
        if (onboard(s) && enterable(board[s]) && (FREE || keepsking(kingstate, s, 0))) n++;
    }
    return n;
}

// En passant empties a square off the move's line: makemove answers it.
template <bool FREE> uint32_t countpawn(const PieceRecord *r, int pin) {
    const uint8_t *board = position.board;
    const int from = r->pos;
    const int rank = ranknum(r->pos);
    const int forward = mover == WHITE ? UP : DOWN;
    const uint32_t times = rank == (mover == WHITE ? 6 : 1) ? 4 : 1;  // a promotion is four moves
    uint32_t n = 0;
    for (int side : {LEFT, RIGHT}) {
        const int s = from + forward + side;
        if (!onboard(s)) continue;
        const uint8_t cell = board[s];
        if (cell == EMPTY) {
            if (position.enpassant != 0 && position.enpassant == s) n += makesure(makemoveword(r->num, Square(s), KIND_EP));
        } else if (cellcolour(cell) != mover && (FREE || keepsking(kingstate, s, pin))) {
            n += times;
        }
    }
    const int push = from + forward;
    if (!onboard(push) || board[push] != EMPTY) return n;
    if (FREE || keepsking(kingstate, push, pin)) n += times;
    if (rank == (mover == WHITE ? 1 : 6)) {
        const int twice = push + forward;
        if (onboard(twice) && board[twice] == EMPTY && (FREE || keepsking(kingstate, twice, pin))) n++;
    }
    return n;
}

template <bool FREE> uint32_t countpiece(const PieceRecord *r, int pin) {
    switch (r->type) {
        case QUEEN: return countrays<FREE>(r->pos, DIAGSTEPS, pin) + countrays<FREE>(r->pos, ORTHOSTEPS, pin);
        case ROOK: return countrays<FREE>(r->pos, ORTHOSTEPS, pin);
        case BISHOP: return countrays<FREE>(r->pos, DIAGSTEPS, pin);
        case KNIGHT: return pin != 0 ? 0 : countjumps<FREE>(r->pos);
        case PAWN: return countpawn<FREE>(r, pin);
        default: return 0;
    }
}

// Castling as makemove judges it, with king and rook at home: not out of
// check, and neither the square the rook lands on nor the king's target
// attacked; the rays these tests see through the king's square would give
// check already. Otherwise makemove answers.
uint32_t countcastling(const PieceRecord *king, int kind) {
    const int enemy = mover ^ 1;
    const int corner = kind == KIND_SHORT ? SHORTCORNER[mover] : LONGCORNER[mover];
    const int dir = kind == KIND_SHORT ? RIGHT : LEFT;
    const int home = KINGHOME[mover];
    if (kingstate.kingsq != home || celltype(position.board[corner]) != ROOK ||
        !ispiece(position.board[corner], mover)) {
        return makesure(makemoveword(king->num, Square(home + 2 * dir), kind));
    }
    return kingstate.nchecks == 0 && !boardattacked(home + dir, enemy) && !boardattacked(home + 2 * dir, enemy);
}

uint32_t countking(const PieceRecord *king) {
    const uint8_t *board = position.board;
    const int home = mover == WHITE ? 0 : 7;
    uint32_t n = 0;
    if (position.castle[mover][SHORTSIDE] && board[makesquare(5, home)] == EMPTY && board[makesquare(6, home)] == EMPTY)
        n += countcastling(king, KIND_SHORT);
    if (position.castle[mover][LONGSIDE] && board[makesquare(3, home)] == EMPTY &&
        board[makesquare(2, home)] == EMPTY && board[makesquare(1, home)] == EMPTY)
        n += countcastling(king, KIND_LONG);
    int steps[KINGSTEPSMAX];
    int nsteps = 0;
    for (int d : KINGSTEPS) {
        const int s = kingstate.kingsq + d;
        if (onboard(s) && enterable(board[s])) steps[nsteps++] = s;
    }
    return n + safesteps(steps, nsteps, kingstate.kingsq, mover ^ 1);
}

uint32_t countwithoutlist() {
    mover = sidetomove();
    const PieceRecord *king = position.list[mover];
    kingstate.kingsq = king->pos;
    findchecksandpins(kingstate, mover);
    uint32_t n = countking(king);
    if (kingstate.nchecks > 1) return n;  // only the king can answer a double check
    const bool checked = kingstate.nchecks != 0;
    for (const PieceRecord *r = king->next; r != nullptr; r = r->next) {
        const int pin = kingstate.pinstep[r->num];
        n += checked || pin != 0 ? countpiece<false>(r, pin) : countpiece<true>(r, 0);
    }
    return n;
}

}  // namespace

uint32_t legalcount() {
    // makemove turns every move away while the history is full.
    if (position.omoves >= unsigned(MAXHISTORY)) return 0;
    if (onekinghead()) return countwithoutlist();
    genmoves();
    return listcount();
}

int movelegal(Move m) {
    if (position.omoves >= unsigned(MAXHISTORY)) return 0;
    const int mover = sidetomove();
    const int enemy = mover ^ 1;
    const PieceRecord *king = position.list[mover];
    const PieceRecord &r = position.pieces[mover][movepiece(m)];
    if (king == nullptr || king->type != KING || !onboard(king->pos) ||
        position.board[king->pos] != makecell(king->num, mover, KING) || !onboard(r.pos) || unusual(m)) {
        return makesure(m);
    }
    const int t = moveto(m);
    if (movepiece(m) == king->num) return safesteps(&t, 1, king->pos, enemy) == 1;

    // Any other piece: the king stays, the origin empties, the target fills,
    // and a piece taken there (makemove unlinks it) attacks no more.
    uint8_t *board = position.board;
    const int f = r.pos;
    const PieceRecord *taken = iscapture(m) ? &position.pieces[enemy][cellnum(board[t])] : nullptr;
    const uint8_t fromcell = board[f], tocell = board[t];
    board[t] = fromcell;
    board[f] = EMPTY;
    const uint8_t *bits = TYPEBITS[enemy];
    const Square kingsq = king->pos;
    bool safe = true;
    for (const PieceRecord *e = position.list[enemy]; e != nullptr; e = e->next) {
        if (e != taken && reaches(e->pos, kingsq, bits[e->type & TYPEMASK])) {
            safe = false;
            break;
        }
    }
    board[f] = fromcell;
    board[t] = tocell;
    return safe;
}
