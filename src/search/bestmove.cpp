// Best-move search: a material evaluation, a full-width alpha-beta search in
// negamax form over each node's move list, a quiescence search over captures, en
// passant and promotions, the principal variation, and the root drivers of
// b (one depth over the root order its caller keeps) and g (all depths up
// to the one asked for), which report each root move to the context's
// observer; reading the commands, printing and the offer to make the move
// are frontend/searchcommands.cpp's. Moves are ordered by two passes over the same list, forcing moves first, instead of
// sorting; at the root the order of the previous depth's scores is kept.
// It does not use the transposition table.
#include "search/bestmove.h"

#include <bit>
#include <initializer_list>

#include "moves/moves.h"
#include "search/context.h"
#include "search/observer.h"

namespace {

// Counting the bits of a word is one instruction on nearly every x86-64
// processor but not on the first ones, which a plain build must run on: the
// evaluation is built twice and the loader picks the build the processor
// can run (clang makes no plain symbol for the clones, so it goes without).
#if defined(__x86_64__) && defined(__GNUC__) && defined(__linux__) && !defined(__clang__)
#define COUNTBUILDS __attribute__((target_clones("popcnt", "default")))
#else
#define COUNTBUILDS
#endif
#define ALWAYSCOUNT inline __attribute__((always_inline))

// Material by piece type (index 0 and 7 unused).
constexpr int piecevalue[8] = {0, 0, 950, 510, 320, 310, 100, 0};

// Forcing moves go first: promotions, and captures of a piece with a smaller
// type number than the capturer (so NxB counts, BxN does not). Read before
// the move is made.
bool isforcing(const Position &pos, Move m) {
    if (ispromotion(m)) return true;
    if (!iscapture(m)) return false;
    return celltype(pos.board[moveto(m)]) < movingpiece(pos, m).type;
}

// Neither a capture nor en passant nor a promotion: quiescence only counts these.
bool isquiet(Move m) { return !iscapture(m) && movekind(m) <= KIND_DOUBLE; }

// Whether makemove would accept a quiet move. Out of check, a piece other
// than the king that is not pinned cannot leave its king attacked: yes
// without asking. The legality judge answers the rest (and a full history,
// where makemove refuses all).
bool quietlegal(Position &pos, Move m, int kingnum, bool check, Bitboard pinned) {
    const int n = movepiece(m);
    if (!check && n != kingnum && (pinned & squarebit(movingpiece(pos, m).pos)) == 0 &&
        pos.omoves < unsigned(MAXHISTORY))
        return true;
    return movelegal(pos, m) != 0;
}

}  // namespace

bool samerootlist(const Position &pos, const RootOrder &root) {
    MoveList list;
    genmoves(pos, list);
    if (list.moves != root.movecount) return false;
    for (unsigned i = 0; i < root.movecount; i++)
        if (list.move[i] != root.moves[i]) return false;
    return true;
}

namespace {

constexpr Bitboard ranks(std::initializer_list<int> numbers) {
    Bitboard b = 0;
    for (int r : numbers) b |= Bitboard(0xFF) << (8 * r);
    return b;
}

// The squares of the ranks a set of White's pawns has left behind, summed
// over the pawns: rank * rank, counted bit by bit of the square (1, 4, 9,
// 16, 25, 36, 49 for ranks 1 to 7).
ALWAYSCOUNT int pawnadvance(Bitboard pawns) {
    const auto count = [pawns](Bitboard mask) { return std::popcount(pawns & mask); };
    return count(ranks({1, 3, 5, 7})) + 4 * count(ranks({2, 6})) + 8 * count(ranks({3, 5})) +
           16 * count(ranks({4, 5, 7})) + 32 * count(ranks({6, 7}));
}

ALWAYSCOUNT int material(const Bitboard *set) {
    int sum = 0;
    for (int type = QUEEN; type <= PAWN; type++) sum += piecevalue[type] * std::popcount(set[type]);
    return sum;
}

}  // namespace

// Counted on the sets beside the board, which hold what the piece lists
// hold; Black's pawns are counted as White's on the board turned over.
COUNTBUILDS int evaluate(const Position &pos) {
    const int white = material(pos.pieceset[WHITE]) + pawnadvance(pos.pieceset[WHITE][PAWN]);
    const int black = material(pos.pieceset[BLACK]) + pawnadvance(__builtin_bswap64(pos.pieceset[BLACK][PAWN]));
    return white - black;
}

int quiesce(SearchContext &ctx, Position &pos, int bound) {
    // Step 1. One quiescence ply deeper; qmax keeps the deepest reached.
    TreeCounts &counts = ctx.counts;
    if (++ctx.qdepth > counts.qmax) counts.qmax = ctx.qdepth;
    int side = pos.blackmove;

    // Step 2. s is seen from the side of the opponent, who wants it low.
    int s = side ? evaluate(pos) : -evaluate(pos);
    ++counts.enodes;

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
        const Bitboard pinned = pinnedpieces(pos);
        const bool check = incheck(pos, side);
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
                        countnode(ctx);
                        ++counts.qnodes;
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
                if (ctx.qdepth >= QSTATICDEPTH) {
                    v = pos.blackmove ? -evaluate(pos) : evaluate(pos);
                    countnode(ctx);
                    ++counts.qnodes;
                    ++counts.enodes;
                    unmakemove(pos);
                } else {
                    v = quiesce(ctx, pos, -s);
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
        else result = incheck(pos, side) ? int(ctx.qdepth) - MATESCORE : 0;
    }

    // Step 7. The node is counted on the way out.
    countnode(ctx);
    ++counts.qnodes;
    --ctx.qdepth;
    return result;
}

int bestsearch(SearchContext &ctx, Position &pos, int n, int bound) {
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
                r = bestsearch(ctx, pos, n - 1, -min);
            } else {
                ctx.qdepth = 0;
                r = quiesce(ctx, pos, -min);
            }
            unmakemove(pos);
            if (r < min) {
                min = r;
                best = int(i);
                for (int k = 0; k < n; k++) line[k] = ctx.pv[k];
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
        ctx.pv[n] = -1;
        result = incheck(pos, side) ? -MATESCORE - n : 0;
    } else {
        // Step 4. The best move, with the best child's line below it.
        ctx.pv[n + 1] = -1;
        ctx.pv[n] = best;
        for (int k = 0; k < n; k++) ctx.pv[k] = line[k];
        result = -min;
    }

    // Step 5. The node is counted on the way out.
    countnode(ctx);
    return result;
}

void principalline(const SearchContext &ctx, Position &pos, int n, PrincipalLine &line) {
    if (n > PVSIZE - 1) n = PVSIZE - 1;
    const HashKey saved = pos.hash;
    line.length = 0;
    line.end = LineEnd::DEPTH;
    int made = 0;
    for (int k = n; k >= 0; k--) {
        const int idx = ctx.pv[k];
        if (idx == -1) {
            line.end = LineEnd::END;
            break;
        }
        MoveList list;  // each index names a move of its own position's list
        genmoves(pos, list);
        if (idx < 0 || unsigned(idx) >= list.moves) {
            line.end = LineEnd::BADINDEX;
            break;
        }
        movetext(pos, list, unsigned(idx), line.text[line.length++], 0);
        if (makemove(pos, list.move[idx]) != 0) {
            line.end = LineEnd::ILLEGAL;
            unmakemove(pos);
            break;
        }
        made++;
    }
    while (made-- > 0) unmakemove(pos);
    line.keychanged = pos.hash != saved;
}

int maxbestdepth(const Position &pos) {
    int byhistory = MAXHISTORY - BESTRESERVE - int(pos.omoves);
    return byhistory < MAXBESTDEPTH ? (byhistory < 0 ? -1 : byhistory) : MAXBESTDEPTH;
}

void initroot(const Position &pos, RootOrder &root) {
    MoveList list;
    genmoves(pos, list);
    unsigned n = list.moves;
    if (n > unsigned(ROOTSIZE)) n = ROOTSIZE;
    for (int i = 0; i < ROOTSIZE; i++) root.score[i] = UNSEARCHED;
    for (unsigned i = 0; i < n; i++) {
        root.order[i] = int(i);
        root.moves[i] = list.move[i];
    }
    root.count = n;
    root.movecount = n;
}

BestResult bestply(SearchContext &ctx, Position &pos, RootOrder &root, int d) {
    BestResult out{};
    out.depth = d;
    out.move = -3;
    if (d < 0 || d > maxbestdepth(pos)) return out;

    // Step 1. Nothing searched yet; the work list collects the next order,
    // sorted by root score.
    int min = BESTINIT;
    int worklist[ROOTSIZE];
    unsigned workcount = 0;
    PrincipalLine line;
    MoveList rootlist;
    genmoves(pos, rootlist);

    // Step 2. Each root move in the current order: played, searched,
    // reported, taken back, and filed by its score.
    for (unsigned j = 0; j < root.count; j++) {
        int idx = root.order[j];
        RootMove m{};
        m.kind = RootKind::BEST;
        m.verdict = Verdict::NONE;
        m.index = unsigned(idx);
        m.place = j + 1;
        m.total = root.count;
        m.depth = d;
        movetext(pos, rootlist, unsigned(idx), m.text, 0);
        // An index that no longer fits the list or is illegal drops out of the next order.
        if (playmove(pos, rootlist, unsigned(idx)) != 0) continue;
        ctx.observer->rootmove(ctx, m);

        int r = bestsearch(ctx, pos, d, -min);
        principalline(ctx, pos, d, line);

        unmakemove(pos);

        m.verdict = Verdict::SCORED;
        m.score = r;
        m.newbest = r < min;
        m.line = &line;
        if (r < min) min = r;
        ctx.observer->rootmove(ctx, m);

        // Sorted best first; equal scores keep the order they were searched in.
        root.score[idx] = r;
        unsigned at = 0;
        while (at < workcount && root.score[worklist[at]] <= r) at++;
        if (workcount < unsigned(ROOTSIZE)) {
            for (unsigned k = workcount; k > at; k--) worklist[k] = worklist[k - 1];
            worklist[at] = idx;
            workcount++;
        }
    }

    // Step 3. No root move was legal: mated or a draw.
    if (workcount == 0) {
        out.move = incheck(pos, sidetomove(pos)) ? -2 : -1;
    } else {
        // Step 4. The order of the scores is the next depth's root order.
        for (unsigned k = 0; k < workcount; k++) root.order[k] = worklist[k];
        root.count = workcount;
        out.move = root.order[0];
        out.score = root.score[out.move];
        movetext(pos, rootlist, unsigned(out.move), out.text, 0);
    }
    out.counts = ctx.counts;
    ctx.observer->bestdepth(ctx, out);
    return out;
}

BestResult findbest(SearchContext &ctx, Position &pos, RootOrder &root, int p) {
    initroot(pos, root);
    ctx.counts.enodes = 0;
    ctx.counts.nnodes = 0;
    ctx.counts.qnodes = 0;
    ctx.startclock();
    BestResult r{};
    r.move = -3;
    for (int d = 0; d <= p; d++) r = bestply(ctx, pos, root, d);
    return r;
}
