// The mate search (m) and the avoid-mate search (M): an exhaustive AND-OR
// search over legal moves with no evaluation, one table probe per node, and
// the root drivers that print a line per root move and the search report.
// Reading the command and printing its outcome is frontend/searchcommands.cpp's.
// Inside the tree moves are tried from the last of a node's list to the
// first; at the root from the first to the last. A node generates its own
// list on its stack once the table has not decided it.
#include <cstdio>

#include "moves/moves.h"
#include "search/counters.h"
#include "search/matesearch.h"
#include "search/transtable.h"

MateCuts matecuts;

namespace {

int matedcode(int colour) { return RES_WHITEMATED + colour; }

// The root node: counted, the table counters cleared, and its entry claimed
// for the current path; returns that entry.
uint32_t rootentry(Position &pos) {
    countnode();
    tablecounts.nhcheck = tablecounts.newc1 = tablecounts.hitc1 = tablecounts.coll1 = 0;
    matecuts.rescut = matecuts.plycut = matecuts.repcut = matecuts.research = matecuts.deeper = 0;
    uint32_t unused = 0;
    const uint32_t slot = hashprobe(pos, &unused);
    hashfix(pos, slot);
    return slot;
}

// The slot of a node that must leave the table alone: hashfix and hashstore
// write nothing at an index past the table.
constexpr uint32_t NOSLOT = HASHENTRIES;

// The table step at node entry, defend telling matedefend from mateattack.
// Returns 1 with result set when the entry decides the node, else 0 with slot
// holding the entry the node writes (NOSLOT for none).
int nodeentry(Position &pos, uint32_t a, int defend, uint32_t *slot, int *result) {
    countnode();
    uint32_t found = 0;
    *slot = hashprobe(pos, &found);
    if (found == 0) return 0;
    if (entryfixed(found)) {
        if (defend) {
            // The attacker's move went back to a position on the path: a
            // wasted tempo; a mate this way is a mate from the earlier visit,
            // which has more moves left.
            matecuts.repcut++;
            *result = RES_NONE;
            return 1;
        }
        // The defender's reply went back: the attacker, with fewer moves
        // left, may still mate from here, so the position is searched. The
        // slot stays the ancestor's: it keeps the path marked and the slot
        // from being replaced, and the ancestor's own result, written when
        // it leaves, would overwrite anything stored here anyway.
        matecuts.research++;
        *slot = NOSLOT;
        return 0;
    }
    const uint32_t p = entryply(found);
    const int res = entryres(found);
    uint32_t *plystat = defend ? matecuts.eplystat : matecuts.fplystat;
    if (p < uint32_t(PLYSTATSIZE)) plystat[p]++;
    if (p < a) {
        if (res != RES_NONE) {
            matecuts.rescut++;  // a mate or stalemate in fewer moves holds here as well
            *result = res;
            return 1;
        }
        matecuts.research++;
    } else if (p == a) {
        // A mate or a stalemate holds whichever side attacked, but "no result"
        // only for the same attacker: an earlier command with the roles
        // swapped may have left it (the defender could move, say).
        if (res != RES_NONE || entrydefend(found) == defend) {
            matecuts.plycut++;
            *result = res;
            return 1;
        }
        matecuts.research++;
    } else {
        matecuts.deeper++;
        matecuts.research++;
    }
    return 0;
}

// How many moves ahead of the one being made a node fetches the bucket of
// its child: two moves give the fetch the time of a child's search or two
// (1, 4 and 8 measure the same or slower).
constexpr int AHEAD = 2;

// Starts loading the table bucket of the position move m leads to, so that
// the child's probe, some moves later, finds it in the cache. The key's lo
// is the one makemove would give, except after castling, en passant and a
// move that takes a castling right or allows en passant: those fetch a
// bucket for nothing, and their probe waits as it would without.
[[gnu::always_inline]] inline void prefetchchild(Position &pos, Move m) {
    const int c = sidetomove(pos);
    const PieceRecord &r = pos.pieces[c][movepiece(m)];
    const Square t = moveto(m);
    const int arriving = ispromotion(m) ? promotype(movekind(m)) : r.type & TYPEMASK;
    uint32_t lo = pos.hash.lo ^ zobrist.side.lo ^ zobrist.piece[c][r.type & TYPEMASK][r.pos].lo ^
                  zobrist.piece[c][arriving][t].lo;
    if (pos.enpassant != 0) lo ^= zobrist.ep[pos.enpassant & SQUAREMASK].lo;
    if (iscapture(m)) lo ^= zobrist.piece[c ^ 1][celltype(pos.board[t])][t].lo;
    hashprefetch(lo);
}

// Prefetches for the first children of a list walked from its last move.
[[gnu::always_inline]] inline void prefetchfirst(Position &pos, const Move *list, int n) {
    for (int k = 1; k <= AHEAD && n - k >= 0; k++) prefetchchild(pos, list[n - k]);
}

// Result when the side to move has no legal move.
int noreply(Position &pos, int colour) { return incheck(pos, colour) ? matedcode(colour) : RES_STALEMATE; }

// One root move, made and legal, the count-th legal one at list index i of
// total: its line is started and the tree below it searched with search(a),
// the progress line ended if one was written. The move stays made.
int searchroot(Position &pos, int count, uint32_t i, uint32_t total, const char *text, int (*search)(Position &, uint32_t),
               uint32_t a) {
    printf("Testing move %d (%d/%d): %s -> ", count, int(i + 1), int(total), text);
    fflush(stdout);
    progressshown = 0;
    const int r = search(pos, a);
    if (progressshown) printf("\n");
    return r;
}

// The pick of the root walks: each move's text, with its mate or stalemate
// mark, is written into text before the move is made.
auto rootmovetext(Position &pos, const MoveList &list, char *text) {
    return [&pos, &list, text](uint32_t i) {
        movetext(pos, list, i, text, 1);
        return true;
    };
}

void printreport(uint32_t n) {
    printf("nhcheck = %lu, newc1 = %lu, hitc1 = %lu, coll1 = %lu\n", (unsigned long)tablecounts.nhcheck,
           (unsigned long)tablecounts.newc1, (unsigned long)tablecounts.hitc1, (unsigned long)tablecounts.coll1);
    printf("rescut = %lu, plycut = %lu, repcut = %lu, research = %lu, deeper = %lu\n",
           (unsigned long)matecuts.rescut, (unsigned long)matecuts.plycut, (unsigned long)matecuts.repcut,
           (unsigned long)matecuts.research, (unsigned long)matecuts.deeper);
    printf("Fill statistics hash 1: ");
    for (int s = 0; s < HASHSLOTS; s++) printf(" %lu", (unsigned long)tablecounts.fillstat[s]);
    printf("\n");
    const uint32_t last = n < uint32_t(PLYSTATSIZE) ? n : uint32_t(PLYSTATSIZE) - 1;
    printf("FPly statistics: ");
    for (uint32_t p = 0; p <= last; p++) printf(" %lu", (unsigned long)matecuts.fplystat[p]);
    printf("\n");
    printf("EPly statistics: ");
    for (uint32_t p = 0; p <= last; p++) printf(" %lu", (unsigned long)matecuts.eplystat[p]);
    printf("\n");
}

}  // namespace

int mateattack(Position &pos, uint32_t a) {
    uint32_t slot;
    int result;
    if (nodeentry(pos, a, 0, &slot, &result)) return result;
    hashfix(pos, slot);

    const int attacker = pos.blackmove;
    const int win = matedcode(attacker ^ 1);
    result = RES_NONE;
    int legal = 0;
    MoveList list;
    genmoves(pos, list);
    const int n = int(list.moves);
    prefetchfirst(pos, list.move, n);
    for (int i = n - 1; i >= 0; i--) {
        if (i >= AHEAD) prefetchchild(pos, list.move[i - AHEAD]);
        if (makemove(pos, list.move[i])) {
            unmakemove(pos);
            continue;
        }
        legal++;
        const int r = matedefend(pos, a);
        unmakemove(pos);
        if (r == win) {
            result = r;
            break;
        }
    }
    if (legal == 0) result = noreply(pos, attacker);

    hashstore(pos, slot, result, a);
    return result;
}

int matedefend(Position &pos, uint32_t a) {
    uint32_t slot;
    int result;
    if (nodeentry(pos, a, 1, &slot, &result)) return result;
    hashfix(pos, slot);

    const int defender = pos.blackmove;
    const int mated = matedcode(defender);
    result = mated;
    int legal = 0;
    if (a > 0) {
        MoveList list;
        genmoves(pos, list);
        const int n = int(list.moves);
        prefetchfirst(pos, list.move, n);
        for (int i = n - 1; i >= 0; i--) {
            if (i >= AHEAD) prefetchchild(pos, list.move[i - AHEAD]);
            if (makemove(pos, list.move[i])) {
                unmakemove(pos);
                continue;
            }
            legal++;
            const int r = mateattack(pos, a - 1);
            unmakemove(pos);
            if (r != mated) {
                result = RES_NONE;  // this reply escapes
                break;
            }
        }
    } else {
        // At the last ply one legal reply is enough; its replies are not
        // generated, and the moves are judged without being made.
        MoveList list;
        genmoves(pos, list);
        for (int i = int(list.moves) - 1; i >= 0; i--) {
            if (!movelegal(pos, list.move[i])) continue;
            legal++;
            treecounts.enodes++;
            countnode();
            result = RES_NONE;
            break;
        }
    }
    if (legal == 0) result = noreply(pos, defender);

    hashstore(pos, slot, result, a, 1);
    return result;
}

int matesearch(Position &pos, uint32_t n, int *move, int *count) {
    const int win = matedcode(pos.blackmove ^ 1);
    const int lost = matedcode(pos.blackmove);
    const uint32_t rootslot = rootentry(pos);

    *count = 0;
    int best = RES_NONE;
    int legal = 0;
    MoveList root;
    genmoves(pos, root);
    const uint32_t total = root.moves;
    char text[MOVETEXTSIZE];
    forlegalmoves<MoveOrder::FIRST_TO_LAST>(pos, root, rootmovetext(pos, root, text), [&](uint32_t i) {
        legal++;
        const int r = searchroot(pos, legal, i, total, text, matedefend, n);
        if (r == win) {
            (*count)++;
            best = win;
            *move = int(i);
            printf("MATE !\n");
        } else if (r == lost) {
            printf("Got mated !\n");
        } else if (r == RES_STALEMATE) {
            printf("Stalemate !\n");
        } else {
            printf("No mate\n");
        }
        return WALK_NEXT;
    });

    hashstore(pos, rootslot, best, n);
    printreport(n);
    return best == win ? 1 : 0;
}

int avoidmate(Position &pos, uint32_t n, int *move, int *count) {
    const int defender = pos.blackmove;
    const int mated = matedcode(defender);
    const uint32_t rootslot = rootentry(pos);

    int result = 1;
    int rootres = mated;
    *count = 0;
    int legal = 0;
    MoveList root;
    genmoves(pos, root);
    const uint32_t total = root.moves;
    char text[MOVETEXTSIZE];
    forlegalmoves<MoveOrder::FIRST_TO_LAST>(pos, root, rootmovetext(pos, root, text), [&](uint32_t i) {
        legal++;
        if (n > 0) {
            if (searchroot(pos, legal, i, total, text, mateattack, n - 1) == mated) {
                printf("Mated\n");
                return WALK_NEXT;
            }
        } else {
            // Every legal move avoids a mate in 0.
            treecounts.enodes++;
            countnode();
            printf("Move %d (%d/%d): %s -> ", legal, int(i + 1), int(total), text);
        }
        (*count)++;
        *move = int(i);
        result = 0;
        rootres = RES_NONE;
        printf("MATE avoided !\n");
        return WALK_NEXT;
    });
    if (legal == 0) {
        if (incheck(pos, defender)) {
            printf("Mated\n");
        } else {
            printf("Stalemate !\n");
            result = 0;
            rootres = RES_STALEMATE;
        }
    }

    hashstore(pos, rootslot, rootres, n, 1);
    printreport(n);
    return result;
}
