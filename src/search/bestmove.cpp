// Best-move search: a material evaluation, a full-width alpha-beta search in
// negamax form over each node's move list, a quiescence search over captures, en
// passant and promotions, the principal variation, and the commands b (deepen
// by one ply each time) and g (all depths up to the one asked for); reading
// the commands and the offer to make the move are frontend/searchcommands.cpp's. Moves are
// ordered by two passes over the same list, forcing moves first, instead of
// sorting; at the root the order of the previous depth's scores is kept.
// It does not use the transposition table.
#include <cstdio>
#include <cstdlib>

#include "moves/moves.h"
#include "search/bestmove.h"
#include "search/counters.h"

int rootorder[ROOTSIZE];
unsigned rootcount = 0;
int rootscore[ROOTSIZE];
int pv[PVSIZE];
unsigned qdepth = 0;

namespace {

// Indexes sorted by root score while a depth is searched; becomes the next root order.
int worklist[ROOTSIZE];
unsigned workcount = 0;

// The MoveList the root order was built for. Its indexes name moves of that
// list only: a command that leaves the deepening running but changes the
// position (a PGN scan) must not have the next b search another list by them.
Move rootmoves[ROOTSIZE];
unsigned rootmovecount = 0;

// Material by piece type (index 0 and 7 unused).
constexpr int piecevalue[8] = {0, 0, 950, 510, 320, 310, 100, 0};

// Forcing moves go first: promotions, and captures of a piece with a smaller
// type number than the capturer (so NxB counts, BxN does not). Read before
// the move is made.
bool isforcing(Position &pos, Move m) {
    if (ispromotion(m)) return true;
    if (!iscapture(m)) return false;
    return celltype(pos.board[moveto(m)]) < movingpiece(pos, m).type;
}

// Neither a capture nor en passant nor a promotion: quiescence only counts these.
bool isquiet(Move m) { return !iscapture(m) && movekind(m) <= KIND_DOUBLE; }

// The pieces of the side to move (a bit per piece number) that stand alone
// between their king and an enemy slider that moves along that line.
uint32_t pinnedpieces(Position &pos, int side, Square king) {
    constexpr int STEPS[8] = {1, -1, 16, -16, 15, -15, 17, -17};  // four lines, then four diagonals
    uint32_t pinned = 0;
    for (int k = 0; k < 8; k++) {
        const int step = STEPS[k];
        const int slider = k < 4 ? ROOK : BISHOP;
        int own = -1;  // number of the one own piece met so far
        for (int s = king + step; onboard(s); s += step) {
            const uint8_t cell = pos.board[s];
            if (cell == EMPTY) continue;
            if (cellcolour(cell) == side) {
                if (own >= 0) break;
                own = cellnum(cell);
                continue;
            }
            if (own >= 0 && (celltype(cell) == slider || celltype(cell) == QUEEN)) pinned |= 1u << own;
            break;
        }
    }
    return pinned;
}

// Whether makemove would accept a quiet move. Out of check, a piece other
// than the king that is not pinned cannot leave its king attacked: yes
// without asking. The legality judge answers the rest (and a full history,
// where makemove refuses all).
bool quietlegal(Position &pos, Move m, int kingnum, bool check, uint32_t pinned) {
    const int n = movepiece(m);
    if (!check && n != kingnum && (pinned >> n & 1) == 0 && pos.omoves < unsigned(MAXHISTORY)) return true;
    return movelegal(pos, m) != 0;
}

}  // namespace

bool samerootlist(Position &pos) {
    MoveList list;
    genmoves(pos, list);
    if (list.moves != rootmovecount) return false;
    for (unsigned i = 0; i < rootmovecount; i++)
        if (list.move[i] != rootmoves[i]) return false;
    return true;
}

int evaluate(Position &pos) {
    int sum[2] = {0, 0};
    for (int colour = WHITE; colour <= BLACK; colour++) {
        for (const PieceRecord *r = firstpiece(pos, colour); r != nullptr; r = nextpiece(pos, colour, r)) {
            sum[colour] += piecevalue[r->type & TYPEMASK];
            if (r->type == PAWN) {
                // Advanced pawns gain the square of the ranks they have left behind.
                int rank = colour == WHITE ? ranknum(r->pos) : 7 - ranknum(r->pos);
                sum[colour] += rank * rank;
            }
        }
    }
    return sum[WHITE] - sum[BLACK];
}

int quiesce(Position &pos, int bound) {
    // Step 1. One quiescence ply deeper; qmax keeps the deepest reached.
    if (++qdepth > treecounts.qmax) treecounts.qmax = qdepth;
    int side = pos.blackmove;

    // Step 2. s is seen from the side of the opponent, who wants it low.
    int s = side ? evaluate(pos) : -evaluate(pos);
    ++treecounts.enodes;

    int result;
    if (s <= bound) {
        // Step 3. Standing pat is already good enough for the side to move.
        result = -s;
    } else {
        // Step 4. Quiet moves are never searched but are counted in both
        // passes, which also tells a mate or stalemate from a quiet position.
        // They are judged without being made, once: the second pass comes
        // only after the first went through the whole list.
        bool legal = false;
        bool stopped = false;
        const PieceRecord *king = &kingpiece(pos, side);
        const bool check = incheck(pos, side);
        const uint32_t pinned = pinnedpieces(pos, side, king->pos);
        bool legalquiet[MOVESTORE];  // by list index, for the quiet moves
        MoveList list;
        genmoves(pos, list);
        const uint32_t count = list.moves;
        for (int pass = 0; pass < 2 && !stopped; pass++) {
            for (uint32_t i = 0; i < count; i++) {
                const Move m = list.move[i];
                if (isquiet(m)) {
                    if (pass == 0) legalquiet[i] = quietlegal(pos, m, king->num, check, pinned);
                    if (legalquiet[i]) {
                        legal = true;
                        countnode();
                        ++treecounts.qnodes;
                    }
                    continue;
                }
                if (isforcing(pos, m) != (pass == 0)) continue;
                if (makemove(pos, m)) {
                    unmakemove(pos);
                    continue;
                }
                legal = true;
                int v;
                if (qdepth >= QSTATICDEPTH) {
                    v = pos.blackmove ? -evaluate(pos) : evaluate(pos);
                    countnode();
                    ++treecounts.qnodes;
                    ++treecounts.enodes;
                    unmakemove(pos);
                } else {
                    v = quiesce(pos, -s);
                    unmakemove(pos);
                }
                if (v < s) {
                    s = v;
                    if (v <= bound) {
                        stopped = true;
                        break;
                    }
                }
            }
        }
        // Steps 5 and 6. A mate nearer the root scores higher for the winner.
        if (legal) result = -s;
        else result = incheck(pos, side) ? int(qdepth) - MATESCORE : 0;
    }

    // Step 7. The node is counted on the way out.
    countnode();
    ++treecounts.qnodes;
    --qdepth;
    return result;
}

int bestsearch(Position &pos, int n, int bound) {
    // The array holds remaining depths up to PVSIZE - 2 (entry n + 1 is written).
    if (n > MAXBESTDEPTH) n = MAXBESTDEPTH;
    if (n < 0) n = 0;
    int side = pos.blackmove;

    // Step 1. min is the lowest child value so far, from the opponent's side.
    int min = BESTINIT;
    int best = -1;
    bool legal = false;
    int line[PVSIZE];  // the best child's line, kept while later children overwrite pv

    // Step 2. Forcing moves in the first pass, the rest in the second; a
    // child at or below the bound ends the search of this node.
    MoveList list;
    genmoves(pos, list);
    const uint32_t count = list.moves;
    bool stopped = false;
    for (int pass = 0; pass < 2 && !stopped; pass++) {
        for (uint32_t i = 0; i < count; i++) {
            const Move m = list.move[i];
            if (isforcing(pos, m) != (pass == 0)) continue;
            if (makemove(pos, m)) {
                unmakemove(pos);
                continue;
            }
            legal = true;
            int r;
            if (n > 0) {
                r = bestsearch(pos, n - 1, -min);
            } else {
                qdepth = 0;
                r = quiesce(pos, -min);
            }
            unmakemove(pos);
            if (r < min) {
                min = r;
                best = int(i);
                for (int k = 0; k < n; k++) line[k] = pv[k];
                if (r <= bound) {
                    stopped = true;
                    break;
                }
            }
        }
    }

    int result;
    if (!legal) {
        // Step 3. Mated or stalemated.
        pv[n] = -1;
        result = incheck(pos, side) ? -MATESCORE - n : 0;
    } else {
        // Step 4. The best move, with the best child's line below it.
        pv[n + 1] = -1;
        pv[n] = best;
        for (int k = 0; k < n; k++) pv[k] = line[k];
        result = -min;
    }

    // Step 5. The node is counted on the way out.
    countnode();
    return result;
}

void printbest(Position &pos, int n) {
    if (n > PVSIZE - 1) n = PVSIZE - 1;
    HashKey saved = pos.hash;
    int made = 0;
    for (int k = n; k >= 0; k--) {
        int idx = pv[k];
        if (idx == -1) {
            printf(" END");
            break;
        }
        MoveList list;  // each index names a move of its own position's list
        genmoves(pos, list);
        if (idx < 0 || unsigned(idx) >= list.moves) {
            printf("ZZZZZZZ ERROR in printbest !\n");
            break;
        }
        char text[MOVETEXTSIZE];
        movetext(pos, list, unsigned(idx), text, 0);
        printf(" %s", text);
        if (makemove(pos, list.move[idx]) != 0) {
            printf("XXXXXX ERROR in printbest !!!!\n");
            unmakemove(pos);
            break;
        }
        made++;
    }
    while (made-- > 0) unmakemove(pos);
    if (pos.hash != saved) printf("HASHERROR in printbest !!!\n");
}

int maxbestdepth(Position &pos) {
    int byhistory = MAXHISTORY - BESTRESERVE - int(pos.omoves);
    return byhistory < MAXBESTDEPTH ? (byhistory < 0 ? -1 : byhistory) : MAXBESTDEPTH;
}

void initroot(Position &pos) {
    MoveList list;
    genmoves(pos, list);
    unsigned n = list.moves;
    if (n > unsigned(ROOTSIZE)) n = ROOTSIZE;
    for (int i = 0; i < ROOTSIZE; i++) rootscore[i] = UNSEARCHED;
    for (unsigned i = 0; i < n; i++) {
        rootorder[i] = int(i);
        rootmoves[i] = list.move[i];
    }
    rootcount = n;
    rootmovecount = n;
}

int bestply(Position &pos, int d) {
    if (d < 0 || d > maxbestdepth(pos)) return -3;

    // Step 1. Nothing searched yet; the work list collects the next order.
    int min = BESTINIT;
    workcount = 0;

    // Step 2. Each root move in the current order: played, searched,
    // reported, taken back, and filed by its score.
    char text[MOVETEXTSIZE];
    MoveList root;
    genmoves(pos, root);
    for (unsigned j = 0; j < rootcount; j++) {
        int idx = rootorder[j];
        movetext(pos, root, unsigned(idx), text, 0);
        // An index that no longer fits the list or is illegal drops out of the next order.
        if (playmove(pos, root, unsigned(idx)) != 0) continue;
        printf("%s %d/%d (%d) -> ", text, int(j + 1), int(rootcount), idx);
        fflush(stdout);

        progressshown = 0;
        int r = bestsearch(pos, d, -min);
        if (progressshown) printf("\n");

        printf("%d", -r);
        if (abs(r) >= MATESHOWN) printf(r < 0 ? " Mate%02d" : " -Mate%02d", (d - abs(r) + MATESCORE + 2) / 2);
        printbest(pos, d);

        // Take the root move back without leaving it to be redone.
        uint32_t unmade = pos.unmade;
        takeback(pos);
        pos.unmade = unmade;

        if (r < min) {
            min = r;
            printf(" New best !\n");
        } else {
            printf("\n");
        }

        // Sorted best first; equal scores keep the order they were searched in.
        rootscore[idx] = r;
        unsigned at = 0;
        while (at < workcount && rootscore[worklist[at]] <= r) at++;
        if (workcount < unsigned(ROOTSIZE)) {
            for (unsigned k = workcount; k > at; k--) worklist[k] = worklist[k - 1];
            worklist[at] = idx;
            workcount++;
        }
    }

    // Step 3. No root move was legal.
    if (workcount == 0) {
        if (incheck(pos, sidetomove(pos))) {
            printf("You win !\n");
            return -2;
        }
        printf("Draw !\n");
        return -1;
    }

    // Step 4. The order of the scores is the next depth's root order.
    for (unsigned k = 0; k < workcount; k++) rootorder[k] = worklist[k];
    rootcount = workcount;
    int best = rootorder[0];
    movetext(pos, root, unsigned(best), text, 0);
    printf("Depth %d -> best move %s (%d) = %d !\n", d, text, best, -rootscore[best]);
    return best;
}

int findbest(Position &pos, int p) {
    initroot(pos);
    treecounts.enodes = 0;
    treecounts.nnodes = 0;
    treecounts.qnodes = 0;
    starttime = readclock();
    int r = -3;
    for (int d = 0; d <= p; d++) r = bestply(pos, d);
    return r;
}
