// Tree counting, the move generator's test bench: counttree for e (the
// classic perft figures plus illegal moves, mates and stalemates),
// countnodes for c (the same split by the first plies, with a report per
// leaf of the split), dumpmoves for T (the move tree with move numbers and
// the size of each subtree). All three leave the position as they found it.
// Not here: the counters and the timing line (counters.cpp).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "frontend/console.h"
#include "moves/attacktable.h"
#include "moves/moves.h"
#include "search/search.h"

// The move path of countnodes: a blank and the move text for every ply of
// the split tree. Sized for the deepest count the history allows, so the
// guard at its writes never cuts a path.
constexpr int PATHSIZE = MAXHISTORY * MOVETEXTSIZE + 1;
char nodepath[PATHSIZE];
int pathlength;  // characters of nodepath in use; 0 before each c

namespace {

// Indentation base of dumpmoves: the level of the top of the dump.
int dumpbase;

// ---- The last ply.
//
// Only positions above the last ply get a MoveList. For the position whose
// moves are the leaves, the pseudo-legal moves are counted as genmoves would
// generate them and each is judged as makemove would judge it, from the
// checks and pins of the mover's king, without making it and without
// touching the MoveList. Castling and en passant, whose tests are unusual,
// are judged on the board directly.

using attackdetail::KingState;

constexpr int ORTHOSTEPS[4] = {UP, DOWN, RIGHT, LEFT};
constexpr int DIAGSTEPS[4] = {RIGHT + UP, LEFT + UP, RIGHT + DOWN, LEFT + DOWN};
constexpr int KINGSTEPS[8] = {UP, DOWN, RIGHT + DOWN, LEFT + UP, RIGHT, LEFT, RIGHT + UP, LEFT + DOWN};
constexpr int KNIGHTJUMPS[8] = {RIGHT + 2 * DOWN, RIGHT + 2 * UP, 2 * RIGHT + DOWN, 2 * RIGHT + UP,
                                LEFT + 2 * UP,    LEFT + 2 * DOWN, 2 * LEFT + UP,    2 * LEFT + DOWN};

// The mover's king and what constrains its side at the current leaf parent
// (npins is not kept).
int mover, enemy;
KingState kingstate;

// Whether a square is attacked by a colour, read off the board alone, so
// that a move can be tried by changing cells without making it.
bool squareattacked(int sq, int by) {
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

// Finds the checkers of the mover's king and the mover's pinned pieces.
void findchecksandpins() {
    const uint8_t *board = position.board;
    const int bit = enemy * 8;
    kingstate.nchecks = 0;
    kingstate.checkstep = 0;
    memset(kingstate.pinstep, 0, sizeof kingstate.pinstep);
    for (int ray = 0; ray < 8; ray++) {
        const int d = ray < 4 ? ORTHOSTEPS[ray] : DIAGSTEPS[ray - 4];
        const int slider = ray < 4 ? bit + ROOK : bit + BISHOP;
        int own = -1;  // number of the first own piece on the ray
        for (int s = kingstate.kingsq + d; onboard(s); s += d) {
            const uint8_t c = board[s];
            if (c == EMPTY) continue;
            const bool attacker = cellkind(c) == slider || cellkind(c) == bit + QUEEN;
            if (cellcolour(c) == mover) {
                if (own >= 0) break;
                own = cellnum(c);
                continue;
            }
            if (attacker) {
                if (own >= 0) {
                    kingstate.pinstep[own] = int8_t(d);
                } else {
                    kingstate.nchecks++;
                    kingstate.checksq = s;
                    kingstate.checkstep = d;
                }
            }
            break;
        }
    }
    for (int j : KNIGHTJUMPS) {
        const int s = kingstate.kingsq + j;
        if (onboard(s) && cellkind(board[s]) == bit + KNIGHT) {
            kingstate.nchecks++;
            kingstate.checksq = s;
            kingstate.checkstep = 0;
        }
    }
    // Kings never stand side by side in play, but a set-up may have them so;
    // attacked() counts the enemy king like any other attacker.
    for (int j : KINGSTEPS) {
        const int s = kingstate.kingsq + j;
        if (onboard(s) && cellkind(board[s]) == bit + KING) {
            kingstate.nchecks++;
            kingstate.checksq = s;
            kingstate.checkstep = 0;
        }
    }
    const int p1 = enemy == WHITE ? kingstate.kingsq + LEFT + DOWN : kingstate.kingsq + RIGHT + UP;
    const int p2 = enemy == WHITE ? kingstate.kingsq + RIGHT + DOWN : kingstate.kingsq + LEFT + UP;
    for (int s : {p1, p2}) {
        if (onboard(s) && cellkind(board[s]) == bit + PAWN) {
            kingstate.nchecks++;
            kingstate.checksq = s;
            kingstate.checkstep = 0;
        }
    }
}

// Counts of one leaf parent.
struct LeafCount {
    uint32_t pseudo;  // moves genmoves would list
    uint32_t legal;   // of those, moves makemove would accept
};

inline void target(LeafCount &n, int t, int pin, bool free, uint32_t times) {
    n.pseudo += times;
    if (free || attackdetail::keepsking(kingstate, t, pin)) n.legal += times;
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
    const bool ok = !squareattacked(kingstate.kingsq, enemy);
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
    return kingstate.nchecks == 0 && !squareattacked(kingsq + dir, enemy) && !squareattacked(kingsq + 2 * dir, enemy);
}

void countking(LeafCount &n, const PieceRecord *king) {
    uint8_t *board = position.board;
    const int32_t shortflag = mover == WHITE ? position.wshort : position.bshort;
    const int32_t longflag = mover == WHITE ? position.wlong : position.blong;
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
        if (!squareattacked(s, enemy)) n.legal++;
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

// The pseudo-legal and legal moves of the side to move; the mover's list
// must start with its king.
LeafCount countleafmoves() {
    mover = position.blackmove ? BLACK : WHITE;
    enemy = mover ^ 1;
    const PieceRecord *king = position.list[mover];
    kingstate.kingsq = king->pos;
    findchecksandpins();
    LeafCount n{0, 0};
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
    return n;
}

// ---- Counting.

// Whether the side to move is in check. A side without a list (no position
// that passed its set-up has one) has no king to attack.
bool sidetomoveincheck() {
    const int s = position.blackmove ? BLACK : WHITE;
    const PieceRecord *k = position.list[s];
    return k != nullptr && attacked(k->pos, s ^ 1);
}

// A position without a legal move, by who is to move and whether in check.
void countterminal(bool check) {
    termnodes++;
    if (position.blackmove) {
        if (check) whitewins++; else staleb++;
    } else {
        if (check) blackwins++; else stalew++;
    }
}

// Adds n end nodes, writing the progress line where the one-by-one count
// would have crossed a multiple of PROGRESSNODES, with the count it had there.
inline void addendnodes(uint64_t n) {
    const uint64_t before = nnodes;
    nnodes += n;
    enodes += n;
    if (before / PROGRESSNODES != nnodes / PROGRESSNODES) {
        const uint64_t after = nnodes;
        nnodes = after & ~(PROGRESSNODES - 1);
        showprogress();
        nnodes = after;
    }
}

// The leaf parent by make and unmake, for a side without its king at the
// head of its list. Regenerates the MoveList for the current position.
void slowleafparent() {
    genmoves();
    bool anylegal = false;
    for (uint32_t i = position.movelist.moves; i-- > 0;) {
        if (makemove(position.movelist.move[i])) {
            illnodes++;
            unmakemove();
            continue;
        }
        totmoves++;
        anylegal = true;
        unmakemove();
        enodes++;
        countnode();
    }
    countnode();
    if (!anylegal) countterminal(sidetomoveincheck());
}

// counttree (0): the current position and its moves as end nodes. Returns
// true when it regenerated the MoveList (the caller's list is then gone).
bool leafparent() {
    const PieceRecord *king = position.list[position.blackmove ? BLACK : WHITE];
    if (king == nullptr || king->type != KING) {
        slowleafparent();
        return true;
    }
    const LeafCount n = countleafmoves();
    illnodes += n.pseudo - n.legal;
    totmoves += n.legal;
    addendnodes(n.legal);
    countnode();
    if (n.legal == 0) countterminal(kingstate.nchecks > 0);
    return false;
}

}  // namespace

// Counts the tree of the current position to depth + 1 plies, from the last
// move of the MoveList to the first; end nodes are not looked at for mate.
void counttree(int depth) {
    if (depth <= 0) {
        leafparent();
        return;
    }
    bool anylegal = false;
    for (uint32_t i = position.movelist.moves; i-- > 0;) {
        if (makemove(position.movelist.move[i])) {
            illnodes++;
            unmakemove();
            continue;
        }
        totmoves++;
        anylegal = true;
        if (depth == 1) {
            // The leaf parent leaves the MoveList alone unless it says so.
            const bool regenerated = leafparent();
            unmakemove();
            if (regenerated) genmoves();
        } else {
            genmoves();
            counttree(depth - 1);
            unmakemove();
            genmoves();
        }
    }
    countnode();
    if (!anylegal) countterminal(sidetomoveincheck());
}

// Expands split + 1 plies and counts depth + 1 plies below each leaf of that
// split tree, reporting each leaf with its path; leaves numbered below
// startnum are only named. With a negative depth each leaf is one end node.
void countnodes(int split, int depth, uint32_t startnum) {
    const int start = pathlength;
    bool anylegal = false;
    for (uint32_t i = position.movelist.moves; i-- > 0;) {
        char text[MOVETEXTSIZE];
        const int len = movetext(i, text, 0);
        if (start + 1 + len < PATHSIZE) {
            nodepath[start] = ' ';
            memcpy(nodepath + start + 1, text, size_t(len));
            pathlength = start + 1 + len;
        } else {
            pathlength = start;
        }
        nodepath[pathlength] = '\0';
        if (makemove(position.movelist.move[i])) {
            illnodes++;
            Illoss++;
            unmakemove();
            continue;
        }
        totmoves++;
        anylegal = true;
        if (split > 0) {
            genmoves();
            countnodes(split - 1, depth, startnum);
            unmakemove();
            genmoves();
            continue;
        }
        countsdone++;
        if (countsdone < startnum) {
            printf("%3lu: %s -> SKIPPED !\n", (unsigned long)countsdone, nodepath);
            unmakemove();
            continue;
        }
        const uint64_t n0 = nnodes, e0 = enodes, i0 = illnodes, t0 = termnodes;
        const uint32_t ww0 = whitewins, bw0 = blackwins, sw0 = stalew, sb0 = staleb;
        if (depth >= 0) {
            genmoves();
            counttree(depth);
            unmakemove();
            genmoves();
        } else {
            unmakemove();
            nnodes++;
            enodes++;
            if ((nnodes & (SPLITPROGRESSNODES - 1)) == 0) showprogress();
        }
        const uint64_t dn = nnodes - n0, de = enodes - e0, di = illnodes - i0, dt = termnodes - t0;
        const uint32_t dww = whitewins - ww0, dbw = blackwins - bw0, dsw = stalew - sw0, dsb = staleb - sb0;
        printf("%3lu: %s -> ", (unsigned long)countsdone, nodepath);
        printf("nnodes: %s", numstr(dn));
        printf(", enodes: %s", numstr(de));
        printf(", term: %s", numstr(dt));
        printf(", ill: %s", numstr(di));
        printf("\n");
        printf("White wins = %lu, Black wins = %lu, Stalemates = %lu\n", (unsigned long)dww, (unsigned long)dbw,
               (unsigned long)uint32_t(dsw + dsb));
        printf("Stale mates with white to move = %lu, black to move = %lu\n", (unsigned long)dsw,
               (unsigned long)dsb);
        showprogress();
        printf("\n");
        fflush(stdout);
        sumnnodes += dn;
        sumenodes += de;
        sumtermnodes += dt;
        sumillnodes += di;
        sumwwin += dww;
        sumbwin += dbw;
        sumstalew += dsw;
        sumstaleb += dsb;
    }
    nnodes++;
    Nodeloss++;
    if ((nnodes & (SPLITPROGRESSNODES - 1)) == 0) showprogress();
    if (!anylegal) {
        const bool check = sidetomoveincheck();
        countterminal(check);
        Termloss++;
        if (position.blackmove) {
            if (check) Whitewinloss++; else stalelossb++;
        } else {
            if (check) Blackwinloss++; else stalelossw++;
        }
    }
}

namespace {

void indent(int times) {
    for (int k = 0; k < times; k++) printf("   ");
}

}  // namespace

// Prints the move tree to level + 1 plies with the move numbers, and below
// each last-level move the size of its subtree of depth + 1 plies. Returns
// the number of nodes listed and counted.
uint32_t dumpmoves(int level, int depth) {
    uint32_t total = 0, n = 0;
    for (uint32_t i = 0; i < position.movelist.moves; i++) {
        char text[MOVETEXTSIZE];
        movetext(i, text, 0);
        if (makemove(position.movelist.move[i])) {
            unmakemove();
            continue;
        }
        genmoves();
        if (level > 0) {
            indent(dumpbase - level);
            printf("%2d: %s\n", int(i), text);
            total += dumpmoves(level - 1, depth);
            n++;
        } else {
            enodes = 0;
            nnodes = 0;
            n++;
            counttree(depth);
            total += uint32_t(nnodes);
            indent(dumpbase);
            printf("%2d: %s -> nnodes=%s\n", int(i), text, numstr(nnodes));
        }
        unmakemove();
        genmoves();
        checkposition();
    }
    indent(dumpbase - level);
    printf("Total %lu + %lu = %lu nodes\n", (unsigned long)total, (unsigned long)n, (unsigned long)uint32_t(total + n));
    return total + n;
}

namespace {

// Room left on the history for a count that makes plies moves deep.
bool historyroom(uint64_t plies) { return uint64_t(position.omoves) + plies <= uint64_t(MAXHISTORY); }

// The text behind a number just read: its digits are skipped.
const char *afterdigits(const char *text) {
    while (isdigit((unsigned char)*text)) text++;
    return text;
}

// Reads a number after "<blank><digit>" at text; false when it is not there
// or cannot be read.
bool readnext(const char *text, uint32_t *value) {
    return text[0] == ' ' && isdigit((unsigned char)text[1]) && readnumber(text + 1, value) == 0;
}

void printtotals() {
    printf("\nnnodes = ");
    printnum(nnodes);
    printf(", enodes = ");
    printnum(enodes);
    printf(", termnodes = ");
    printnum(termnodes);
    printf(",\nillnodes = ");
    printnum(illnodes);
    printf(", totmoves = ");
    printnum(totmoves);
    printf("\n");
    printf("White wins = %lu, Black wins = %lu, Stalemate = %lu\n", (unsigned long)whitewins,
           (unsigned long)blackwins, (unsigned long)uint32_t(stalew + staleb));
    printf("Stale mates with white to move = %lu, black to move = %lu\n", (unsigned long)stalew,
           (unsigned long)staleb);
}

}  // namespace

// e <ply>
void treecountcommand(const char *arg) {
    uint32_t ply;
    if (readnumber(arg, &ply) != 0 || ply < 1 || !historyroom(ply)) return;
    const HashKey saved = position.hash;
    nnodes = enodes = termnodes = illnodes = totmoves = 0;
    whitewins = blackwins = stalew = staleb = 0;
    enddeepening();
    starttime = readclock();
    counttree(int(ply) - 1);
    printtotals();
    showprogress();
    printf("\n");
    checkposition();
    hashcheck(saved);
}

// c <initply> [<totply> [<startnum>]]
void nodecountcommand(const char *arg) {
    uint32_t initply;
    if (readnumber(arg, &initply) != 0 || initply < 1 || !historyroom(initply)) return;
    uint32_t totply = 1, startnum = 1;
    const char *rest = afterdigits(arg);
    if (readnext(rest, &totply)) {
        if (!readnext(afterdigits(rest + 1), &startnum)) startnum = 1;
    } else {
        totply = 1;
    }
    const int split = int(initply - 1);
    const int depth = int(totply - initply - 1);  // wraps below zero as a 32-bit int would
    if (depth >= 0 && !historyroom(uint64_t(initply) + uint64_t(depth) + 1)) return;

    const HashKey saved = position.hash;
    nnodes = enodes = termnodes = illnodes = totmoves = 0;
    enddeepening();
    printf("Got initply=%d, totply=%d, startnum=%lu\n", int(initply), int(totply), (unsigned long)startnum);
    printf("Calling countnodes( %d, %d, %lu )\n", split, depth, (unsigned long)startnum);
    countsdone = 0;
    whitewins = blackwins = stalew = staleb = 0;
    Nodeloss = Termloss = Illoss = 0;
    Whitewinloss = Blackwinloss = stalelossw = stalelossb = 0;
    sumnnodes = sumenodes = sumtermnodes = sumillnodes = 0;
    sumwwin = sumbwin = sumstalew = sumstaleb = 0;
    starttime = readclock();
    pathlength = 0;
    nodepath[0] = '\0';
    countnodes(split, depth, startnum);
    showprogress();
    printtotals();
    printf("\nNodeloss = %lu, Termloss = %lu, Illoss = %lu, Counts done = %lu\n", (unsigned long)Nodeloss,
           (unsigned long)Termloss, (unsigned long)Illoss, (unsigned long)countsdone);
    printf("Whitewinloss = %lu, Blackwinloss = %lu, Stalemateloss = %lu\n", (unsigned long)Whitewinloss,
           (unsigned long)Blackwinloss, (unsigned long)uint32_t(stalelossw + stalelossb));
    printf("Stale mates loss with white to move = %lu, black to move = %lu\n", (unsigned long)stalelossw,
           (unsigned long)stalelossb);
    printf("\nsumnnodes = ");
    printnum(sumnnodes);
    printf(", sumenodes = ");
    printnum(sumenodes);
    printf("\nsumtermnodes = ");
    printnum(sumtermnodes);
    printf(", sumillnodes = ");
    printnum(sumillnodes);
    printf("\nsumwwin = %lu", (unsigned long)sumwwin);
    printf(", sumbwin = %lu", (unsigned long)sumbwin);
    printf(", sumstale = %lu\n", (unsigned long)uint32_t(sumstalew + sumstaleb));
    printf("Sum stale mates with white to move = %lu, black to move = %lu\n", (unsigned long)sumstalew,
           (unsigned long)sumstaleb);
    checkposition();
    hashcheck(saved);
}

// T <first> <last>
void dumpmovescommand(const char *arg) {
    uint32_t first, last;
    if (readnumber(arg, &first) != 0 || first < 1) return;
    if (!readnext(afterdigits(arg), &last) || last <= first || !historyroom(last)) return;
    starttime = readclock();
    dumpbase = int(first) - 1;
    const uint32_t total = dumpmoves(int(first) - 1, int(last - first) - 1);
    printf("Total %lu nodes !\n", (unsigned long)total);
}
