// Tree counting, the move generator's test bench: counttree for e (the
// classic perft figures plus illegal moves, mates and stalemates),
// countnodes for c (the same split by the first plies, with a report per
// leaf of the split), dumpmoves for T (the move tree with move numbers and
// the size of each subtree). All three leave the position as they found it.
// Not here: the counters and the timing line (counters.cpp), the last ply's
// moves (moves/lastply.cpp) and the commands (frontend/countcommands.cpp).
#include <cstdio>
#include <cstring>

#include "moves/moves.h"
#include "position/position.h"
#include "search/counters.h"
#include "search/treecount.h"

// The move path of countnodes: a blank and the move text for every ply of
// the split tree. Sized for the deepest count the history allows, so the
// guard at its writes never cuts a path.
constexpr int PATHSIZE = MAXHISTORY * MOVETEXTSIZE + 1;
char nodepath[PATHSIZE];
int pathlength;  // characters of nodepath in use; 0 before each c

namespace {

// Indentation base of dumpmoves: the level of the top of the dump.
int dumpbase;

// Only positions above the last ply get a move list; the leaves are counted
// by lastplycount without being made.

// Whether the side to move is in check. A side without a list (no position
// that passed its set-up has one) has no king to attack.
bool sidetomoveincheck(Position &pos) {
    const int s = sidetomove(pos);
    const PieceRecord *k = firstpiece(pos, s);
    return k != nullptr && attacked(pos, k->pos, s ^ 1);
}

// A position without a legal move, by who is to move and whether in check.
void countterminal(Position &pos, bool check) {
    treecounts.termnodes++;
    if (pos.blackmove) {
        if (check) treecounts.whitewins++;
        else treecounts.staleb++;
    } else {
        if (check) treecounts.blackwins++;
        else treecounts.stalew++;
    }
}

// Adds n end nodes, writing the progress line where the one-by-one count
// would have crossed a multiple of PROGRESSNODES, with the count it had there.
inline void addendnodes(uint64_t n) {
    const uint64_t before = treecounts.nnodes;
    treecounts.nnodes += n;
    treecounts.enodes += n;
    if (before / STOPNODES == treecounts.nnodes / STOPNODES) return;
    if (before / PROGRESSNODES != treecounts.nnodes / PROGRESSNODES) {
        const uint64_t after = treecounts.nnodes;
        treecounts.nnodes = after & ~(PROGRESSNODES - 1);
        showprogress();
        treecounts.nnodes = after;
    }
    stopcheck();
}

// The leaf parent by make and unmake, for a side without its king at the
// head of its list.
void slowleafparent(Position &pos) {
    MoveList list;
    genmoves(pos, list);
    const LegalWalk walk = forlegalmoves<MoveOrder::LAST_TO_FIRST>(pos, list, [](uint32_t) {
        treecounts.enodes++;
        countnode();
        return WALK_NEXT;
    });
    treecounts.illnodes += walk.illegal;
    treecounts.totmoves += walk.legal;
    countnode();
    if (walk.legal == 0) countterminal(pos, sidetomoveincheck(pos));
}

// counttree (0): the current position and its moves as end nodes.
void leafparent(Position &pos) {
    const PieceRecord *king = firstpiece(pos, sidetomove(pos));
    if (king == nullptr || king->type != KING) {
        slowleafparent(pos);
        return;
    }
    LeafCount n;
    lastplycount(pos, n);
    treecounts.illnodes += n.pseudo - n.legal;
    treecounts.totmoves += n.legal;
    addendnodes(n.legal);
    countnode();
    if (n.legal == 0) countterminal(pos, n.incheck);
}

}  // namespace

// Counts the tree of the current position to depth + 1 plies, from the last
// move of its list to the first; end nodes are not looked at for mate.
void counttree(Position &pos, int depth) {
    if (depth <= 0) {
        leafparent(pos);
        return;
    }
    MoveList list;
    genmoves(pos, list);
    const LegalWalk walk = forlegalmoves<MoveOrder::LAST_TO_FIRST>(pos, list, [&pos, depth](uint32_t) {
        if (depth == 1) leafparent(pos);
        else counttree(pos, depth - 1);
        return WALK_NEXT;
    });
    treecounts.illnodes += walk.illegal;
    treecounts.totmoves += walk.legal;
    countnode();
    if (walk.legal == 0) countterminal(pos, sidetomoveincheck(pos));
}

// Expands split + 1 plies and counts depth + 1 plies below each leaf of that
// split tree, reporting each leaf with its path; leaves numbered below
// startnum are only named. With a negative depth each leaf is one end node.
void countnodes(Position &pos, int split, int depth, uint32_t startnum) {
    const int start = pathlength;
    MoveList list;
    genmoves(pos, list);
    // Each move's text goes on the path before the move is made.
    const auto path = [&pos, start, &list](uint32_t i) {
        char text[MOVETEXTSIZE];
        const int len = movetext(pos, list, i, text, 0);
        if (start + 1 + len < PATHSIZE) {
            nodepath[start] = ' ';
            memcpy(nodepath + start + 1, text, size_t(len));
            pathlength = start + 1 + len;
        } else {
            pathlength = start;
        }
        nodepath[pathlength] = '\0';
        return true;
    };
    const LegalWalk walk = forlegalmoves<MoveOrder::LAST_TO_FIRST>(pos, list, path, [=, &pos](uint32_t) {
        if (split > 0) {
            countnodes(pos, split - 1, depth, startnum);
            return WALK_NEXT;
        }
        TreeCounts &c = treecounts;
        c.countsdone++;
        if (c.countsdone < startnum) {
            printf("%3lu: %s -> SKIPPED !\n", (unsigned long)c.countsdone, nodepath);
            return WALK_NEXT;
        }
        const uint64_t n0 = c.nnodes, e0 = c.enodes, i0 = c.illnodes, t0 = c.termnodes;
        const uint32_t ww0 = c.whitewins, bw0 = c.blackwins, sw0 = c.stalew, sb0 = c.staleb;
        if (depth >= 0) {
            counttree(pos, depth);
        } else {
            c.nnodes++;
            c.enodes++;
            if ((c.nnodes & (SPLITPROGRESSNODES - 1)) == 0) showprogress();
            stopcheck();
        }
        const uint64_t dn = c.nnodes - n0, de = c.enodes - e0, di = c.illnodes - i0, dt = c.termnodes - t0;
        const uint32_t dww = c.whitewins - ww0, dbw = c.blackwins - bw0, dsw = c.stalew - sw0, dsb = c.staleb - sb0;
        printf("%3lu: %s -> ", (unsigned long)c.countsdone, nodepath);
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
        c.sumnnodes += dn;
        c.sumenodes += de;
        c.sumtermnodes += dt;
        c.sumillnodes += di;
        c.sumwwin += dww;
        c.sumbwin += dbw;
        c.sumstalew += dsw;
        c.sumstaleb += dsb;
        return WALK_NEXT;
    });
    treecounts.illnodes += walk.illegal;
    treecounts.Illoss += walk.illegal;
    treecounts.totmoves += walk.legal;
    treecounts.nnodes++;
    treecounts.Nodeloss++;
    if ((treecounts.nnodes & (SPLITPROGRESSNODES - 1)) == 0) showprogress();
    if (walk.legal == 0) {
        const bool check = sidetomoveincheck(pos);
        countterminal(pos, check);
        treecounts.Termloss++;
        if (pos.blackmove) {
            if (check) treecounts.Whitewinloss++;
            else treecounts.stalelossb++;
        } else {
            if (check) treecounts.Blackwinloss++;
            else treecounts.stalelossw++;
        }
    }
}

namespace {

void indent(int times) {
    for (int k = 0; k < times; k++) printf("   ");
}

// Prints the move tree to level + 1 plies with the move numbers, and below
// each last-level move the size of its subtree of depth + 1 plies, indented
// by the levels below the top of the dump. Returns the number of nodes
// listed and counted.
uint32_t dumplevel(Position &pos, int level, int depth) {
    uint32_t total = 0, n = 0;
    MoveList list;
    genmoves(pos, list);
    for (uint32_t i = 0; i < list.moves; i++) {
        char text[MOVETEXTSIZE];
        movetext(pos, list, i, text, 0);
        if (makemove(pos, list.move[i])) {
            unmakemove(pos);
            continue;
        }
        if (level > 0) {
            indent(dumpbase - level);
            printf("%2d: %s\n", int(i), text);
            total += dumplevel(pos, level - 1, depth);
            n++;
        } else {
            treecounts.enodes = 0;
            treecounts.nnodes = 0;
            n++;
            counttree(pos, depth);
            total += uint32_t(treecounts.nnodes);
            indent(dumpbase);
            printf("%2d: %s -> nnodes=%s\n", int(i), text, numstr(treecounts.nnodes));
        }
        unmakemove(pos);
        printfindings(checkposition(pos));
    }
    indent(dumpbase - level);
    printf("Total %lu + %lu = %lu nodes\n", (unsigned long)total, (unsigned long)n, (unsigned long)uint32_t(total + n));
    return total + n;
}

}  // namespace

uint32_t dumpmoves(Position &pos, int level, int depth) {
    dumpbase = level;
    return dumplevel(pos, level, depth);
}
