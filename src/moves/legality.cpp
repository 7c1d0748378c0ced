// Legality without making the moves, answering exactly what makemove would:
// the count of a position's moves, where the checks and pins of the mover's
// king are found once and each move is judged from them (a game replay with
// legal counts asks this in every position, where a make and unmake per move
// would cost many times more; the last-ply counter does it without a list
// where the king heads its side alone), and one move on its own for the move
// parser. The moves whose test is unusual are still made.
#include "moves/attacktable.h"
#include "moves/castling.h"
#include "moves/moves.h"
#include "moves/squaresets.h"

using namespace attackdetail;

// Every enemy piece that can reach the king's square across the empty board
// is looked at (one table lookup dismisses the others): a stepping piece
// gives check, a slider gives check with nothing between, and pins the one
// own piece that stands between alone.
void attackdetail::findchecksandpins(Position &pos, KingState &k, int mover) {
    const int enemy = mover ^ 1;
    const uint8_t *bits = TYPEBITS[enemy];
    const uint8_t *board = pos.board;
    const int sq = k.kingsq;
    k.nchecks = 0;
    k.checksq = 0;
    k.checkstep = 0;
    k.npins = 0;
    for (int8_t &p : k.pinstep) p = 0;
    for (const PieceRecord *r = firstpiece(pos, enemy); r != nullptr; r = nextpiece(pos, enemy, r)) {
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
inline bool makesure(Position &pos, Move m) {
    const int illegal = makemove(pos, m);
    unmakemove(pos);
    return illegal == 0;
}

uint32_t countbymaking(Position &pos, const MoveList &list) {
    return forlegalmoves<MoveOrder::FIRST_TO_LAST>(pos, list, [](uint32_t) { return WALK_NEXT; }).legal;
}

// Castling tests three squares after king and rook have moved, en passant
// empties a square off the move's line, and taking a king (only in a broken
// set-up) leaves its side without a list head: makemove answers these.
inline bool unusual(const Position &pos, Move m) {
    const int kind = movekind(m);
    return kind == KIND_SHORT || kind == KIND_LONG || kind == KIND_EP ||
           (iscapture(m) && celltype(pos.board[moveto(m)]) == KING);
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

uint32_t safesteps(Position &pos, const int *target, int n, int kingsq, int enemy) {
    if (n == 0) return 0;
    bool hit[KINGSTEPSMAX] = {};
    int left = n;
    const uint8_t *bits = TYPEBITS[enemy];
    const uint8_t cell = pos.board[kingsq];
    pos.board[kingsq] = EMPTY;
    for (const PieceRecord *r = firstpiece(pos, enemy); r != nullptr && left > 0; r = nextpiece(pos, enemy, r)) {
        const uint8_t bit = bits[r->type & TYPEMASK];
        if ((r->pos & 0x88) != 0 || (neartable.reach[diffindex(r->pos, kingsq)] & bit) == 0) continue;
        for (int j = 0; j < n; j++) {
            if (!hit[j] && reaches(pos, r->pos, Square(target[j]), bit)) {
                hit[j] = true;
                left--;
            }
        }
    }
    pos.board[kingsq] = cell;
    return uint32_t(left);
}

}  // namespace

namespace {

// The count over the list of the position.
uint32_t listcount(Position &pos, const MoveList &list) {
    const uint32_t n = list.moves < uint32_t(MOVESTORE) ? list.moves : uint32_t(MOVESTORE);
    const int mover = sidetomove(pos);
    const PieceRecord *king = firstpiece(pos, mover);
    // A list without its king first belongs to a set-up that failed; only
    // makemove knows what it answers there.
    if (king == nullptr || king->type != KING || !onboard(king->pos) ||
        pos.board[king->pos] != makecell(king->num, mover, KING)) {
        return countbymaking(pos, list);
    }

    KingState k;
    k.kingsq = king->pos;
    findchecksandpins(pos, k, mover);
    uint32_t legal = 0;
    int steps[KINGSTEPSMAX];
    int nsteps = 0;
    // With no check, no pin and no en passant every move but the king's
    // keeps the king safe, and the king's come first, as it heads the list.
    const bool free = k.nchecks == 0 && k.npins == 0 && pos.enpassant == 0;
    for (uint32_t i = 0; i < n; i++) {
        const Move m = list.move[i];
        if (free && movepiece(m) != king->num) {
            legal += n - i;
            break;
        }
        if (unusual(pos, m)) {
            legal += makesure(pos, m);
        } else if (movepiece(m) == king->num) {
            if (nsteps == KINGSTEPSMAX) {
                legal += safesteps(pos, steps, nsteps, k.kingsq, mover ^ 1);
                nsteps = 0;
            }
            steps[nsteps++] = moveto(m);
        } else {
            // makemove tests the king that heads the list, so any other
            // piece, even a second king of a broken set-up, goes here.
            legal += keepsking(k, moveto(m), k.pinstep[movepiece(m)]);
        }
    }
    return legal + safesteps(pos, steps, nsteps, k.kingsq, mover ^ 1);
}

// ---- The count without a list: the moves genmoves would list, found as
// sets of squares (moves/squaresets.h) and each counted when makemove would
// accept it. Not in check, a piece that is not pinned keeps the king safe
// with every move; in check, its moves must end on the checker or between
// it and the king; a pinned piece keeps to the ray of its pin. The king's
// steps are tested square by square with the king lifted, castling from its
// squares, en passant by makemove.

using namespace squaresets;

// The position as sets, for the side to move.
struct Sides {
    int mover;
    Set own, enemy, occupied;
    Set ownof[8], enemyof[8];  // by type
};

Set byrecords(const Position &pos, int colour, Set *of) {
    for (int t = 0; t < 8; t++) of[t] = 0;
    for (const PieceRecord *r = firstpiece(pos, colour); r != nullptr; r = nextpiece(pos, colour, r)) {
        of[r->type & TYPEMASK] |= tables.bit[r->pos & 0x7F];
    }
    return of[0] | of[1] | of[2] | of[3] | of[4] | of[5] | of[6] | of[7];
}

void makesides(const Position &pos, Sides &s) {
    s.mover = sidetomove(pos);
    s.own = byrecords(pos, s.mover, s.ownof);
    s.enemy = byrecords(pos, s.mover ^ 1, s.enemyof);
    s.occupied = s.own | s.enemy;
}

// Whether an enemy piece attacks the square of bit b when the occupied
// squares are these; a piece standing on b itself attacks nothing there.
bool attackedset(const Sides &s, int b, Set occupied) {
    const Set *e = s.enemyof;
    if ((tables.knight[b] & e[KNIGHT]) != 0 || (tables.pawn[s.mover][b] & e[PAWN]) != 0 ||
        (tables.king[b] & e[KING]) != 0) {
        return true;
    }
    const Set straight = e[ROOK] | e[QUEEN], slant = e[BISHOP] | e[QUEEN];
    if ((tables.lines[b] & straight) != 0 &&
        (slideron<N_UP>(b, occupied, straight) || slideron<N_RIGHT>(b, occupied, straight) ||
         slideron<N_DOWN>(b, occupied, straight) || slideron<N_LEFT>(b, occupied, straight))) {
        return true;
    }
    return (tables.diagonals[b] & slant) != 0 &&
           (slideron<N_RIGHTUP>(b, occupied, slant) || slideron<N_RIGHTDOWN>(b, occupied, slant) ||
            slideron<N_LEFTDOWN>(b, occupied, slant) || slideron<N_LEFTUP>(b, occupied, slant));
}

// The checks of the mover's king and the pins of its pieces.
struct Constraints {
    int nchecks;
    Set checkline;  // the checkers, and the squares between a sliding one and the king
    Set pinned;
    Set pinray[64];  // by the bit of a pinned piece: the ray from the king it keeps to
};

// A slider on the ray from the king: a check when nothing stands between,
// a pin when one own piece does.
template <int D>
inline void lookalong(const Sides &s, int kingbit, Set sliders, Constraints &c) {
    const Set ray = tables.ray[D][kingbit];
    if ((ray & sliders) == 0) return;
    const int first = firstof<D>(ray & s.occupied);
    const Set firstbit = Set(1) << first;
    if ((firstbit & sliders) != 0) {
        c.nchecks++;
        c.checkline |= ray ^ tables.ray[D][first];
    } else if ((firstbit & s.own) != 0) {
        const Set beyond = tables.ray[D][first] & s.occupied;
        if (beyond != 0 && ((Set(1) << firstof<D>(beyond)) & sliders) != 0) {
            c.pinned |= firstbit;
            c.pinray[first] = ray;
        }
    }
}

void findconstraints(const Sides &s, int kingbit, Constraints &c) {
    const Set *e = s.enemyof;
    c.checkline = (tables.knight[kingbit] & e[KNIGHT]) | (tables.pawn[s.mover][kingbit] & e[PAWN]) |
                  (tables.king[kingbit] & e[KING]);
    c.nchecks = c.checkline == 0 ? 0 : count(c.checkline);
    c.pinned = 0;
    const Set straight = e[ROOK] | e[QUEEN], slant = e[BISHOP] | e[QUEEN];
    if ((tables.lines[kingbit] & straight) != 0) {
        lookalong<N_UP>(s, kingbit, straight, c);
        lookalong<N_RIGHT>(s, kingbit, straight, c);
        lookalong<N_DOWN>(s, kingbit, straight, c);
        lookalong<N_LEFT>(s, kingbit, straight, c);
    }
    if ((tables.diagonals[kingbit] & slant) != 0) {
        lookalong<N_RIGHTUP>(s, kingbit, slant, c);
        lookalong<N_RIGHTDOWN>(s, kingbit, slant, c);
        lookalong<N_LEFTDOWN>(s, kingbit, slant, c);
        lookalong<N_LEFTUP>(s, kingbit, slant, c);
    }
}

// Moves of the pawns in the set that end in allowed, en passant aside; a
// promotion is four moves. Pushes, double steps and the captures to one
// side end on different squares; the captures to the other side may share
// theirs.
uint32_t pawnmoves(const Sides &s, Set pawns, Set allowed) {
    const Set empty = ~s.occupied;
    Set one, two, left, right, last;
    if (s.mover == WHITE) {
        one = (pawns << 1) & empty & ~ranks(0);
        two = ((one & ranks(2)) << 1) & empty;
        left = (pawns >> 7) & s.enemy & ~ranks(0);
        right = (pawns << 9) & s.enemy & ~ranks(0);
        last = ranks(7);
    } else {
        one = (pawns >> 1) & empty & ~ranks(7);
        two = ((one & ranks(5)) >> 1) & empty;
        left = (pawns >> 9) & s.enemy & ~ranks(7);
        right = (pawns << 7) & s.enemy & ~ranks(7);
        last = ranks(0);
    }
    const Set apart = (one | two | left) & allowed;
    right &= allowed;
    uint32_t n = uint32_t(count(apart) + count(right));
    if (((apart | right) & last) != 0) n += uint32_t(3 * (count(apart & last) + count(right & last)));
    return n;
}

// Castling with king and rook at home: not out of check, and neither the
// square the rook lands on nor the king's target attacked; the rays these
// tests see through the king's square would give check already. Otherwise
// makemove answers.
uint32_t castlingmove(Position &pos, const Sides &s, const PieceRecord *king, int nchecks, int kind) {
    const int mover = s.mover;
    const int corner = kind == KIND_SHORT ? SHORTCORNER[mover] : LONGCORNER[mover];
    const int dir = kind == KIND_SHORT ? RIGHT : LEFT;
    const int home = KINGHOME[mover];
    if (king->pos != home || celltype(pos.board[corner]) != ROOK || !ispiece(pos.board[corner], mover)) {
        return makesure(pos, makemoveword(king->num, Square(home + 2 * dir), kind));
    }
    return nchecks == 0 && !attackedset(s, setindex(home + dir), s.occupied) &&
           !attackedset(s, setindex(home + 2 * dir), s.occupied);
}

uint32_t kingmoves(Position &pos, const Sides &s, const PieceRecord *king, int nchecks) {
    const uint8_t *board = pos.board;
    const int mover = s.mover;
    const int home = mover == WHITE ? 0 : 7;
    uint32_t n = 0;
    if (pos.chess960) [[unlikely]] {
        Move castlings[2];
        const Move *end = castlings960(pos, castlings, mover, king->num, king->pos);
        for (const Move *m = castlings; m != end; m++) n += makesure(pos, *m);
    } else {
        if (pos.castle[mover][SHORTSIDE] && board[makesquare(5, home)] == EMPTY && board[makesquare(6, home)] == EMPTY)
            n += castlingmove(pos, s, king, nchecks, KIND_SHORT);
        if (pos.castle[mover][LONGSIDE] && board[makesquare(3, home)] == EMPTY &&
            board[makesquare(2, home)] == EMPTY && board[makesquare(1, home)] == EMPTY)
            n += castlingmove(pos, s, king, nchecks, KIND_LONG);
    }
    const int kingbit = setindex(king->pos);
    const Set lifted = s.occupied & ~(Set(1) << kingbit);
    for (Set steps = tables.king[kingbit] & ~s.own; steps != 0; steps &= steps - 1) {
        if (!attackedset(s, lowest(steps), lifted)) n++;
    }
    return n;
}

// En passant captures, judged by makemove.
uint32_t enpassantmoves(Position &pos, const Sides &s) {
    const Square ep = pos.enpassant;
    if (ep == 0 || !onboard(ep) || pos.board[ep] != EMPTY) return 0;
    uint32_t n = 0;
    for (Set from = tables.pawn[s.mover ^ 1][setindex(ep)] & s.ownof[PAWN]; from != 0; from &= from - 1) {
        const int num = cellnum(pos.board[squareat(lowest(from))]);
        n += makesure(pos, makemoveword(num, ep, KIND_EP));
    }
    return n;
}

// The moves of a slider type's pieces: free ones anywhere in targets, a
// pinned one along its ray.
template <class Attacks>
inline uint32_t slidermoves(Set pieces, const Constraints &c, Set targets, Attacks attacks) {
    uint32_t n = 0;
    for (; pieces != 0; pieces &= pieces - 1) {
        const int b = lowest(pieces);
        const Set to = (c.pinned >> b & 1) != 0 ? targets & c.pinray[b] : targets;
        n += uint32_t(count(attacks(b) & to));
    }
    return n;
}

uint32_t countwithoutlist(Position &pos, const Sides &s, const PieceRecord *king) {
    Constraints c;
    findconstraints(s, setindex(king->pos), c);
    uint32_t n = kingmoves(pos, s, king, c.nchecks) + enpassantmoves(pos, s);
    if (c.nchecks > 1) return n;  // only the king can answer a double check
    const Set allowed = c.nchecks == 0 ? ~Set(0) : c.checkline;
    const Set targets = allowed & ~s.own;
    const Set occupied = s.occupied;
    const Set *own = s.ownof;
    n += slidermoves(own[QUEEN], c, targets, [occupied](int b) { return lines(b, occupied) | diagonals(b, occupied); });
    n += slidermoves(own[ROOK], c, targets, [occupied](int b) { return lines(b, occupied); });
    n += slidermoves(own[BISHOP], c, targets, [occupied](int b) { return diagonals(b, occupied); });
    // A knight's jump never stays on a line through the king.
    for (Set knights = own[KNIGHT] & ~c.pinned; knights != 0; knights &= knights - 1)
        n += uint32_t(count(tables.knight[lowest(knights)] & targets));
    n += pawnmoves(s, own[PAWN] & ~c.pinned, allowed);
    for (Set pinned = own[PAWN] & c.pinned; pinned != 0; pinned &= pinned - 1) {
        const int b = lowest(pinned);
        n += pawnmoves(s, Set(1) << b, allowed & c.pinray[b]);
    }
    return n;
}

}  // namespace

uint32_t legalcount(Position &pos) {
    // makemove turns every move away while the history is full.
    if (pos.omoves >= unsigned(MAXHISTORY)) return 0;
    // One king heading its side's list, standing where its cell says: what
    // the count without a list is made for.
    const int mover = sidetomove(pos);
    const PieceRecord *king = firstpiece(pos, mover);
    if (king != nullptr && king->type == KING && onboard(king->pos) &&
        pos.board[king->pos] == makecell(king->num, mover, KING)) {
        Sides s;
        makesides(pos, s);
        if (s.ownof[KING] == bitof(king->pos)) return countwithoutlist(pos, s, king);
    }
    MoveList list;
    genmoves(pos, list);
    return listcount(pos, list);
}

int movelegal(Position &pos, Move m) {
    if (pos.omoves >= unsigned(MAXHISTORY)) return 0;
    const int mover = sidetomove(pos);
    const int enemy = mover ^ 1;
    const PieceRecord *king = firstpiece(pos, mover);
    const PieceRecord &r = pos.pieces[mover][movepiece(m)];
    if (king == nullptr || king->type != KING || !onboard(king->pos) ||
        pos.board[king->pos] != makecell(king->num, mover, KING) || !onboard(r.pos) || unusual(pos, m)) {
        return makesure(pos, m);
    }
    const int t = moveto(m);
    if (movepiece(m) == king->num) return safesteps(pos, &t, 1, king->pos, enemy) == 1;

    // Any other piece: the king stays, the origin empties, the target fills,
    // and a piece taken there (makemove unlinks it) attacks no more.
    uint8_t *board = pos.board;
    const int f = r.pos;
    const PieceRecord *taken = iscapture(m) ? &pos.pieces[enemy][cellnum(board[t])] : nullptr;
    const uint8_t fromcell = board[f], tocell = board[t];
    board[t] = fromcell;
    board[f] = EMPTY;
    const uint8_t *bits = TYPEBITS[enemy];
    const Square kingsq = king->pos;
    bool safe = true;
    for (const PieceRecord *e = firstpiece(pos, enemy); e != nullptr; e = nextpiece(pos, enemy, e)) {
        if (e != taken && reaches(pos, e->pos, kingsq, bits[e->type & TYPEMASK])) {
            safe = false;
            break;
        }
    }
    board[f] = fromcell;
    board[t] = tocell;
    return safe;
}
