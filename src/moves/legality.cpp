// Counting the legal moves of the MoveList without making them: the checks
// and pins of the mover's king are found once, and each move is judged from
// them exactly as makemove would judge it. Replaying a game with legal
// counts asks this for every position, where a make and unmake per move
// would cost many times more. Not here: the legality of one move, which is
// makemove's answer.
#include "moves/moves.h"

namespace {

constexpr int ORTHOSTEPS[4] = {UP, DOWN, RIGHT, LEFT};
constexpr int DIAGSTEPS[4] = {RIGHT + UP, LEFT + UP, RIGHT + DOWN, LEFT + DOWN};
constexpr int KINGSTEPS[8] = {1, -1, 15, -15, 16, -16, 17, -17};
constexpr int KNIGHTJUMPS[8] = {14, 18, 31, 33, -14, -18, -31, -33};

// Unit step from one square to another on a shared rank, file or diagonal,
// indexed by the difference to - from + 119; 0 when they are not aligned.
constexpr int DIFFOFFSET = 119;
constexpr int DIFFTABLESIZE = 2 * DIFFOFFSET + 1;
struct StepTable {
    int8_t step[DIFFTABLESIZE];
};
constexpr StepTable makesteps() {
    StepTable t{};
    for (int df = -7; df <= 7; df++) {
        for (int dr = -7; dr <= 7; dr++) {
            const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
            if ((df == 0) == (dr == 0) && adf != adr) continue;
            if (df == 0 && dr == 0) continue;
            t.step[df * 16 + dr + DIFFOFFSET] = int8_t(((df > 0) - (df < 0)) * RIGHT + ((dr > 0) - (dr < 0)) * UP);
        }
    }
    return t;
}
constexpr StepTable steps = makesteps();
inline int stepbetween(int from, int to) { return steps.step[to - from + DIFFOFFSET]; }

// What constrains the mover at the current position.
struct KingState {
    int kingsq;
    int nchecks;                // pieces giving check; from 2 on only king moves help
    int checksq;                // square of the single checker
    int checkstep;              // step from the king towards a sliding checker, 0 for a jump
    int8_t pinstep[MAXPIECES];  // per piece number: step from the king along its pin, 0 if free
};

// Whether a square is attacked by a colour, read off the board alone. It
// agrees with attacked() because the board and the piece lists hold the
// same pieces after every make and unmake.
bool boardattacked(int sq, int by) {
    const uint8_t *board = position.board;
    const int bit = by * 8;
    for (int j : KNIGHTJUMPS) {
        const int s = sq + j;
        if (onboard(s) && cellkind(board[s]) == bit + KNIGHT) return true;
    }
    for (int j : KINGSTEPS) {
        const int s = sq + j;
        if (onboard(s) && cellkind(board[s]) == bit + KING) return true;
    }
    // A white pawn takes one rank up, a black pawn one rank down.
    const int p1 = by == WHITE ? sq - 17 : sq + 17;
    const int p2 = by == WHITE ? sq + 15 : sq - 15;
    if (onboard(p1) && cellkind(board[p1]) == bit + PAWN) return true;
    if (onboard(p2) && cellkind(board[p2]) == bit + PAWN) return true;
    for (int k = 0; k < 8; k++) {
        const int d = k < 4 ? ORTHOSTEPS[k] : DIAGSTEPS[k - 4];
        const int slider = k < 4 ? bit + ROOK : bit + BISHOP;
        for (int s = sq + d; onboard(s); s += d) {
            const uint8_t c = board[s];
            if (c == EMPTY) continue;
            if (cellkind(c) == slider || cellkind(c) == bit + QUEEN) return true;
            break;
        }
    }
    return false;
}

void findchecksandpins(KingState &k, int mover) {
    const uint8_t *board = position.board;
    const int enemy = mover ^ 1;
    const int bit = enemy * 8;
    const int sq = k.kingsq;
    k.nchecks = 0;
    k.checksq = 0;
    k.checkstep = 0;
    for (int8_t &p : k.pinstep) p = 0;
    for (int ray = 0; ray < 8; ray++) {
        const int d = ray < 4 ? ORTHOSTEPS[ray] : DIAGSTEPS[ray - 4];
        const int slider = ray < 4 ? bit + ROOK : bit + BISHOP;
        int own = -1;  // number of the first own piece on the ray
        for (int s = sq + d; onboard(s); s += d) {
            const uint8_t c = board[s];
            if (c == EMPTY) continue;
            if (cellcolour(c) == mover) {
                if (own >= 0) break;
                own = cellnum(c);
                continue;
            }
            if (cellkind(c) == slider || cellkind(c) == bit + QUEEN) {
                if (own >= 0) {
                    k.pinstep[own] = int8_t(d);
                } else {
                    k.nchecks++;
                    k.checksq = s;
                    k.checkstep = d;
                }
            }
            break;
        }
    }
    auto jumper = [&](int s, int type) {
        if (onboard(s) && cellkind(board[s]) == bit + type) {
            k.nchecks++;
            k.checksq = s;
            k.checkstep = 0;
        }
    };
    for (int j : KNIGHTJUMPS) jumper(sq + j, KNIGHT);
    // Kings never stand side by side in play, but attacked() would count one.
    for (int j : KINGSTEPS) jumper(sq + j, KING);
    jumper(enemy == WHITE ? sq - 17 : sq + 17, PAWN);
    jumper(enemy == WHITE ? sq + 15 : sq - 15, PAWN);
}

// A move of a piece other than the king to t, neither castling nor en
// passant: legal when it keeps to its pin line and, in check, takes the
// single checker or steps between it and the king.
inline bool keepsking(const KingState &k, int t, int pin) {
    if (pin != 0 && stepbetween(k.kingsq, t) != pin) return false;
    if (k.nchecks == 0) return true;
    if (k.nchecks > 1) return false;
    if (t == k.checksq) return true;
    return k.checkstep != 0 && stepbetween(k.kingsq, t) == k.checkstep && stepbetween(t, k.checksq) == k.checkstep;
}

// makemove's own answer, for the moves whose test is unusual.
inline bool makesure(Move m) {
    const int illegal = makemove(m);
    unmakemove();
    return illegal == 0;
}

uint32_t countbymaking(uint32_t n) {
    uint32_t legal = 0;
    for (uint32_t i = 0; i < n; i++) legal += makesure(position.movelist.move[i]);
    return legal;
}

}  // namespace

uint32_t legalcount() {
    const uint32_t n = position.movelist.moves < uint32_t(MOVESTORE) ? position.movelist.moves : uint32_t(MOVESTORE);
    // makemove turns every move away while the history is full.
    if (position.omoves >= unsigned(MAXHISTORY)) return 0;
    const int mover = position.blackmove ? BLACK : WHITE;
    const PieceRecord *king = position.list[mover];
    // A list without its king first belongs to a set-up that failed; only
    // makemove knows what it answers there.
    if (king == nullptr || king->type != KING || !onboard(king->pos) ||
        position.board[king->pos] != makecell(king->num, mover, KING)) {
        return countbymaking(n);
    }

    KingState k;
    k.kingsq = king->pos;
    findchecksandpins(k, mover);
    uint8_t *board = position.board;
    const int enemy = mover ^ 1;
    uint32_t legal = 0;
    for (uint32_t i = 0; i < n; i++) {
        const Move m = position.movelist.move[i];
        const int kind = movekind(m);
        const int t = moveto(m);
        // Castling tests three squares after king and rook have moved, en
        // passant empties a square off the move's line, and taking a king
        // (only in a broken set-up) leaves its side without a list head.
        if (kind == KIND_SHORT || kind == KIND_LONG || kind == KIND_EP ||
            (iscapture(m) && celltype(board[t]) == KING)) {
            legal += makesure(m);
            continue;
        }
        const PieceRecord &r = position.pieces[mover][movepiece(m)];
        if (r.type == KING) {
            // The king leaves its square, so a ray through it counts.
            const uint8_t cell = board[r.pos];
            board[r.pos] = EMPTY;
            legal += !boardattacked(t, enemy);
            board[r.pos] = cell;
        } else {
            legal += keepsking(k, t, k.pinstep[r.num & 15]);
        }
    }
    return legal;
}
