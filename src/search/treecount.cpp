// Tree counting, the move generator's test bench: counttree for e (the
// classic perft figures plus illegal moves, mates and stalemates),
// countnodes for c (the same split by the first plies, with a report per
// leaf of the split), dumpmoves for T (the move tree with move numbers and
// the size of each subtree). All three leave the position as they found it.
// Leaf reports, dump lines and progress go to the context's observer.
// Not here: the counters and the clock (context.cpp), the last ply's moves
// (moves/lastply.cpp) and the commands and their text
// (frontend/countcommands.cpp).
#include <cstring>

#include "moves/moves.h"
#include "position/position.h"
#include "search/context.h"
#include "search/observer.h"
#include "search/treecount.h"

namespace {

// The move path of countnodes: a blank and the move text for every ply of
// the split tree. Sized for the deepest count the history allows, so the
// guard at its writes never cuts a path.
constexpr int PATHSIZE = MAXHISTORY * MOVETEXTSIZE + 1;
struct NodePath {
    char text[PATHSIZE];
    int length;  // characters of text in use
};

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
void countterminal(TreeCounts &c, int blackmove, bool check) {
    c.termnodes++;
    if (blackmove) {
        if (check) c.whitewins++;
        else c.staleb++;
    } else {
        if (check) c.blackwins++;
        else c.stalew++;
    }
}

// Adds n end nodes, with the progress where the one-by-one count would
// have crossed a multiple of PROGRESSNODES, with the count it had there.
inline void addendnodes(SearchContext &ctx, uint64_t n) {
    TreeCounts &c = ctx.counts;
    const uint64_t before = c.nnodes;
    c.nnodes += n;
    c.enodes += n;
    if (before / STOPNODES == c.nnodes / STOPNODES) return;
    if (before / PROGRESSNODES != c.nnodes / PROGRESSNODES)
        ctx.observer->progress(ctx, c.nnodes & ~(PROGRESSNODES - 1));
    stopcheck(ctx);
}

// The leaf parent by make and unmake, for a side without its king at the
// head of its list.
void slowleafparent(SearchContext &ctx, Position &pos) {
    MoveList list;
    genmoves(pos, list);
    const LegalWalk walk = forlegalmoves<MoveOrder::LAST_TO_FIRST>(pos, list, [&ctx](uint32_t) {
        ctx.counts.enodes++;
        countnode(ctx);
        return WALK_NEXT;
    });
    ctx.counts.illnodes += walk.illegal;
    ctx.counts.totmoves += walk.legal;
    countnode(ctx);
    if (walk.legal == 0) countterminal(ctx.counts, pos.blackmove, sidetomoveincheck(pos));
}

// A leaf parent counted, with blackmove to move there.
void leavescounted(SearchContext &ctx, const LeafCount &n, int blackmove) {
    ctx.counts.illnodes += n.pseudo - n.legal;
    ctx.counts.totmoves += n.legal;
    addendnodes(ctx, n.legal);
    countnode(ctx);
    if (n.legal == 0) countterminal(ctx.counts, blackmove, n.incheck);
}

// counttree (0): the current position and its moves as end nodes.
void leafparent(SearchContext &ctx, Position &pos) {
    const PieceRecord *king = firstpiece(pos, sidetomove(pos));
    if (king == nullptr || king->type != KING) {
        slowleafparent(ctx, pos);
        return;
    }
    LeafCount n;
    lastplycount(pos, n);
    leavescounted(ctx, n, pos.blackmove);
}

// counttree (1): the leaf parents below the moves of the list, counted
// without making the moves where that can be done.
bool leafparents(SearchContext &ctx, Position &pos, LegalWalk &walk) {
    ChildLeaves below;
    if (!childleafcounts(pos, below)) return false;
    // Where no look at a stop request falls among them, the nodes are
    // added at once: the counters come out as one by one.
    TreeCounts &c = ctx.counts;
    uint64_t pseudo = 0, legal = 0;
    for (uint32_t k = 0; k < below.legal; k++) {
        pseudo += below.child[k].pseudo;
        legal += below.child[k].legal;
    }
    if (c.nnodes / STOPNODES == (c.nnodes + legal + below.legal) / STOPNODES) {
        c.illnodes += pseudo - legal;
        c.totmoves += legal;
        c.enodes += legal;
        c.nnodes += legal + below.legal;
        for (uint32_t k = 0; k < below.legal; k++) {
            if (below.child[k].legal == 0) countterminal(c, pos.blackmove ^ 1, below.child[k].incheck);
        }
    } else {
        for (uint32_t k = 0; k < below.legal; k++) leavescounted(ctx, below.child[k], pos.blackmove ^ 1);
    }
    walk = LegalWalk{below.legal, below.illegal, false};
    return true;
}

// Counts the tree of the current position to depth + 1 plies, from the last
// move of its list to the first; end nodes are not looked at for mate.
void countbelow(SearchContext &ctx, Position &pos, int depth) {
    if (depth <= 0) {
        leafparent(ctx, pos);
        return;
    }
    LegalWalk walk;
    if (depth != 1 || !leafparents(ctx, pos, walk)) {
        MoveList list;
        genmoves(pos, list);
        walk = forlegalmoves<MoveOrder::LAST_TO_FIRST>(pos, list, [&ctx, &pos, depth](uint32_t) {
            if (depth == 1) leafparent(ctx, pos);
            else countbelow(ctx, pos, depth - 1);
            return WALK_NEXT;
        });
    }
    ctx.counts.illnodes += walk.illegal;
    ctx.counts.totmoves += walk.legal;
    countnode(ctx);
    if (walk.legal == 0) countterminal(ctx.counts, pos.blackmove, sidetomoveincheck(pos));
}

// A node of c's split tree was counted: the progress at SPLITPROGRESSNODES.
void splitnode(SearchContext &ctx) {
    if ((ctx.counts.nnodes & (SPLITPROGRESSNODES - 1)) == 0) ctx.observer->progress(ctx, ctx.counts.nnodes);
}

}  // namespace

TreeCounts counttree(SearchContext &ctx, Position &pos, int depth) {
    countbelow(ctx, pos, depth);
    return ctx.counts;
}

namespace {

// countbelow's walk over the top levels plies; below them the counter counts.
void splitbelow(SearchContext &ctx, Position &pos, int depth, int levels, SubtreeCounter &counter) {
    if (levels <= 0) {
        counter.count(ctx, pos, depth);
        return;
    }
    MoveList list;
    genmoves(pos, list);
    const LegalWalk walk = forlegalmoves<MoveOrder::LAST_TO_FIRST>(pos, list, [&](uint32_t) {
        splitbelow(ctx, pos, depth - 1, levels - 1, counter);
        return WALK_NEXT;
    });
    ctx.counts.illnodes += walk.illegal;
    ctx.counts.totmoves += walk.legal;
    countnode(ctx);
    if (walk.legal == 0) countterminal(ctx.counts, pos.blackmove, sidetomoveincheck(pos));
}

}  // namespace

TreeCounts countsplit(SearchContext &ctx, Position &pos, int depth, int levels, SubtreeCounter &counter) {
    splitbelow(ctx, pos, depth, levels, counter);
    return ctx.counts;
}

namespace {

// Expands split + 1 plies and counts depth + 1 plies below each leaf of that
// split tree, reporting each leaf with its path; leaves numbered below
// startnum are only named. With a negative depth each leaf is one end node.
void splitlevel(SearchContext &ctx, Position &pos, NodePath &path, int split, int depth, uint32_t startnum,
                SubtreeCounter *counter) {
    const int start = path.length;
    // Each move's text goes on the path before the move is made.
    MoveList list;
    genmoves(pos, list);
    const auto pick = [start, &pos, &path, &list](uint32_t i) {
        char text[MOVETEXTSIZE];
        const int len = movetext(pos, list, i, text, 0);
        if (start + 1 + len < PATHSIZE) {
            path.text[start] = ' ';
            memcpy(path.text + start + 1, text, size_t(len));
            path.length = start + 1 + len;
        } else {
            path.length = start;
        }
        path.text[path.length] = '\0';
        return true;
    };
    TreeCounts &c = ctx.counts;
    const LegalWalk walk = forlegalmoves<MoveOrder::LAST_TO_FIRST>(pos, list, pick, [&](uint32_t) {
        if (split > 0) {
            splitlevel(ctx, pos, path, split - 1, depth, startnum, counter);
            return WALK_NEXT;
        }
        c.countsdone++;
        LeafReport leaf{};
        leaf.number = c.countsdone;
        leaf.path = path.text;
        if (c.countsdone < startnum) {
            leaf.skipped = true;
            ctx.observer->leaf(ctx, leaf);
            return WALK_NEXT;
        }
        const TreeCounts before = c;
        if (depth >= 0) {
            if (counter != nullptr) counter->count(ctx, pos, depth);
            else countbelow(ctx, pos, depth);
        } else {
            c.nnodes++;
            c.enodes++;
            splitnode(ctx);
            stopcheck(ctx);
        }
        leaf.nnodes = c.nnodes - before.nnodes;
        leaf.enodes = c.enodes - before.enodes;
        leaf.illnodes = c.illnodes - before.illnodes;
        leaf.termnodes = c.termnodes - before.termnodes;
        leaf.whitewins = c.whitewins - before.whitewins;
        leaf.blackwins = c.blackwins - before.blackwins;
        leaf.stalew = c.stalew - before.stalew;
        leaf.staleb = c.staleb - before.staleb;
        ctx.observer->leaf(ctx, leaf);
        c.sumnnodes += leaf.nnodes;
        c.sumenodes += leaf.enodes;
        c.sumtermnodes += leaf.termnodes;
        c.sumillnodes += leaf.illnodes;
        c.sumwwin += leaf.whitewins;
        c.sumbwin += leaf.blackwins;
        c.sumstalew += leaf.stalew;
        c.sumstaleb += leaf.staleb;
        return WALK_NEXT;
    });
    c.illnodes += walk.illegal;
    c.Illoss += walk.illegal;
    c.totmoves += walk.legal;
    c.nnodes++;
    c.Nodeloss++;
    splitnode(ctx);
    if (walk.legal == 0) {
        const bool check = sidetomoveincheck(pos);
        countterminal(c, pos.blackmove, check);
        c.Termloss++;
        if (pos.blackmove) {
            if (check) c.Whitewinloss++;
            else c.stalelossb++;
        } else {
            if (check) c.Blackwinloss++;
            else c.stalelossw++;
        }
    }
}

// Prints the move tree to level + 1 plies with the move numbers, and below
// each last-level move the size of its subtree of depth + 1 plies, indented
// by the levels below the top of the dump (base). Returns the number of
// nodes listed and counted.
uint32_t dumplevel(SearchContext &ctx, Position &pos, int base, int level, int depth, SubtreeCounter *counter) {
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
        DumpLine line{};
        line.index = int(i);
        line.text = text;
        if (level > 0) {
            line.kind = DumpKind::MOVE;
            line.indent = base - level;
            ctx.observer->dumpline(ctx, line);
            total += dumplevel(ctx, pos, base, level - 1, depth, counter);
            n++;
        } else {
            ctx.counts.enodes = 0;
            ctx.counts.nnodes = 0;
            n++;
            if (counter != nullptr) counter->count(ctx, pos, depth);
            else countbelow(ctx, pos, depth);
            total += uint32_t(ctx.counts.nnodes);
            line.kind = DumpKind::COUNT;
            line.indent = base;
            line.nnodes = ctx.counts.nnodes;
            ctx.observer->dumpline(ctx, line);
        }
        unmakemove(pos);
        const CheckFindings findings = checkposition(pos);
        if (findings.count > 0) ctx.observer->findings(ctx, findings);
    }
    DumpLine line{};
    line.kind = DumpKind::TOTAL;
    line.indent = base - level;
    line.total = total;
    line.moves = n;
    ctx.observer->dumpline(ctx, line);
    return total + n;
}

}  // namespace

TreeCounts countnodes(SearchContext &ctx, Position &pos, int split, int depth, uint32_t startnum,
                      SubtreeCounter *counter) {
    NodePath path;
    path.length = 0;
    path.text[0] = '\0';
    splitlevel(ctx, pos, path, split, depth, startnum, counter);
    return ctx.counts;
}

uint32_t dumpmoves(SearchContext &ctx, Position &pos, int level, int depth, SubtreeCounter *counter) {
    return dumplevel(ctx, pos, level, level, depth, counter);
}
