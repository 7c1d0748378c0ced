// The mate search (m) and the avoid-mate search (M): an exhaustive AND-OR
// search over legal moves with no evaluation, one table probe per node, and
// the root drivers that report each root move to the context's observer.
// Reading the command and printing its outcome and report is
// frontend/searchcommands.cpp's.
// Inside the tree moves are tried from the last of a node's list to the
// first; at the root from the first to the last. A node generates its own
// list on its stack once the table has not decided it. At the attacker's
// last move most children are never made: their key comes from the
// parent's, and only a child the table does not decide and whose reply the
// sets do not show at once is made.
#include <cstring>

#include "moves/moves.h"
#include "search/context.h"
#include "search/matesearch.h"
#include "search/observer.h"
#include "search/sharedtable.h"
#include "search/transtable.h"

namespace {

// The node code is written once for the one-thread table (OwnProbe) and
// the shared one of the worker threads (SharedProbe): Table is either.

// The probe of the current position; a bucket of the path's entries only
// is reported, and its first slot taken.
template <class Table>
[[gnu::always_inline]] inline uint32_t probe(SearchContext &ctx, Table &t, HashKey key, uint32_t *found) {
    const uint32_t slot = t.probe(ctx.probes, key, found);
    if (slot != BUCKETFIXED) [[likely]]
        return slot;
    ctx.observer->tablefull(ctx);
    return 0;
}

template <class Table>
void store(Table &t, const Position &pos, uint32_t slot, int res, uint32_t ply, int defend = 0) {
    t.store(slot, pos.hash, res, ply, defend);
}

// The root node: counted, the table counters cleared, and its entry claimed
// for the current path; returns that entry.
uint32_t rootentry(SearchContext &ctx, OwnProbe &t, Position &pos) {
    countnode(ctx);
    ctx.probes = TableCounts{};
    ctx.cuts = MateCuts{};
    uint32_t unused = 0;
    const uint32_t slot = probe(ctx, t, pos.hash, &unused);
    t.fix(slot, pos.hash);
    return slot;
}

// The table step at node entry, defend telling matedefend from mateattack.
// Returns 1 with result set when the entry decides the node, else 0 with slot
// holding the entry the node writes (NOSLOT for none).
template <class Table>
[[gnu::always_inline]] inline int nodeentry(SearchContext &ctx, Table &t, HashKey key, uint32_t a, int defend, uint32_t *slot, int *result) {
    countnode(ctx);
    uint32_t found = 0;
    *slot = probe(ctx, t, key, &found);
    if (found == 0) return 0;
    MateCuts &cuts = ctx.cuts;
    if (entryfixed(found)) {
        if (defend) {
            // The attacker's move went back to a position on the path: a
            // wasted tempo; a mate this way is a mate from the earlier visit,
            // which has more moves left.
            cuts.repcut++;
            *result = RES_NONE;
            return 1;
        }
        // The defender's reply went back: the attacker, with fewer moves
        // left, may still mate from here, so the position is searched. The
        // slot stays the ancestor's: it keeps the path marked and the slot
        // from being replaced, and the ancestor's own result, written when
        // it leaves, would overwrite anything stored here anyway.
        cuts.research++;
        *slot = Table::NOSLOT;
        return 0;
    }
    const uint32_t p = entryply(found);
    const int res = entryres(found);
    uint32_t *plystat = defend ? t.stats.eplystat : t.stats.fplystat;
    if (p < uint32_t(PLYSTATSIZE)) plystat[p]++;
    if (p < a) {
        if (res != RES_NONE) {
            cuts.rescut++;  // a mate or stalemate in fewer moves holds here as well
            *result = res;
            return 1;
        }
        cuts.research++;
    } else if (p == a) {
        // A mate or a stalemate holds whichever side attacked, but "no result"
        // only for the same attacker: an earlier command with the roles
        // swapped may have left it (the defender could move, say).
        if (res != RES_NONE || entrydefend(found) == defend) {
            cuts.plycut++;
            *result = res;
            return 1;
        }
        cuts.research++;
    } else {
        cuts.deeper++;
        cuts.research++;
    }
    return 0;
}

// How many moves ahead of the one being made a node fetches the bucket of
// its child: most last-ply children are now judged without being made, so
// the fetch needs several of them to arrive in time (m 4 with 6: 0.80-0.89
// of the time with 2; 4 and 8 measure slower than 6).
constexpr int AHEAD = 6;

// Starts loading the table bucket of the position move m leads to, so that
// the child's probe, some moves later, finds it in the cache. The key's lo
// is the one makemove would give, except after castling, en passant and a
// move that takes a castling right or allows en passant: those fetch a
// bucket for nothing, and their probe waits as it would without.
template <class Table>
[[gnu::always_inline]] inline void prefetchchild(const Table &table, const Position &pos, Move m) {
    const int c = sidetomove(pos);
    const PieceRecord &r = pos.pieces[c][movepiece(m)];
    const Square t = moveto(m);
    const int arriving = ispromotion(m) ? promotype(movekind(m)) : r.type & TYPEMASK;
    uint32_t lo = pos.hash.lo ^ zobrist.side.lo ^ zobrist.piece[c][r.type & TYPEMASK][r.pos].lo ^
                  zobrist.piece[c][arriving][t].lo;
    if (pos.enpassant != 0) lo ^= zobrist.ep[pos.enpassant & SQUAREMASK].lo;
    if (iscapture(m)) lo ^= zobrist.piece[c ^ 1][celltype(pos.board[t])][t].lo;
    table.prefetch(lo);
}

// Prefetches for the first children of a list walked from its last move.
template <class Table>
[[gnu::always_inline]] inline void prefetchfirst(const Table &t, const Position &pos, const Move *list, int n) {
    for (int k = 1; k <= AHEAD && n - k >= 0; k++) prefetchchild(t, pos, list[n - k]);
}

// Result when the side to move has no legal move.
int noreply(Position &pos, int colour) { return incheck(pos, colour) ? matedcode(colour) : RES_STALEMATE; }

// One root move, made and legal, the count-th legal one at list index i of
// total: reported, and the tree below it searched with search(a). The move
// stays made; the record is the one to report its verdict with.
int searchroot(SearchContext &ctx, Position &pos, RootMove &m, int (*search)(SearchContext &, Position &, uint32_t), uint32_t a) {
    ctx.observer->rootmove(ctx, m);
    return search(ctx, pos, a);
}

RootMove rootrecord(RootKind kind, int count, uint32_t i, uint32_t total, const char *text) {
    RootMove m{};
    m.kind = kind;
    m.verdict = Verdict::NONE;
    m.count = count;
    m.index = i;
    m.total = total;
    memcpy(m.text, text, MOVETEXTSIZE);
    return m;
}

// The pick of the root walks: each move's text, with its mate or stalemate
// mark, is written into text before the move is made.
auto rootmovetext(Position &pos, const MoveList &list, char *text) {
    return [&pos, &list, text](uint32_t i) {
        movetext(pos, list, i, text, 1);
        return true;
    };
}

// The defender's node at the last ply once the table has not decided it,
// its entry slot: mated, stalemated or not, by whether one legal reply
// exists (found on the sets, without a list and without making it).
template <class Table>
int lastreplies(SearchContext &ctx, Table &t, Position &pos, uint32_t slot) {
    t.fix(slot, pos.hash);
    const int defender = pos.blackmove;
    int result;
    if (haslegalmove(pos)) {
        ctx.counts.enodes++;
        countnode(ctx);
        result = RES_NONE;
    } else {
        result = noreply(pos, defender);
    }
    store(t, pos, slot, result, 0, 1);
    return result;
}

// The key makemove gives the position after move m, where m changes no
// castling right and sets no en passant square; false for the others.
// Inline, as judgedlegal: called from both tables' attack, the compiler no
// longer inlines them by itself, and a call per last-ply move cost m 4
// 5 % of its instructions.
[[gnu::always_inline]] inline bool keyafter(const Position &pos, Move m, HashKey &key) {
    const int c = sidetomove(pos);
    const int o = c ^ 1;
    const PieceRecord &r = pos.pieces[c][movepiece(m)];
    const int kind = movekind(m);
    if (pos.chess960) return false;
    if (kind == KIND_KING) {
        if (pos.castle[c][SHORTSIDE] || pos.castle[c][LONGSIDE]) return false;
    } else if (kind == KIND_ROOK) {
        if ((pos.castle[c][SHORTSIDE] && r.pos == pos.castlerook[c][SHORTSIDE]) ||
            (pos.castle[c][LONGSIDE] && r.pos == pos.castlerook[c][LONGSIDE])) {
            return false;
        }
    } else if (kind != KIND_NORMAL && !ispromotion(m)) {
        return false;  // castling, the double step, en passant
    }
    const Square t = moveto(m);
    HashKey k = pos.hash;
    if (iscapture(m)) {
        const PieceRecord &x = pos.pieces[o][cellnum(pos.board[t])];
        if (x.type == ROOK && ((pos.castle[o][SHORTSIDE] && x.pos == pos.castlerook[o][SHORTSIDE]) ||
                               (pos.castle[o][LONGSIDE] && x.pos == pos.castlerook[o][LONGSIDE]))) {
            return false;
        }
        xorkey(k, zobrist.piece[o][x.type][x.pos]);
    }
    if (pos.enpassant != 0) xorkey(k, zobrist.ep[pos.enpassant & SQUAREMASK]);
    xorkey(k, zobrist.side);
    xorkey(k, zobrist.piece[c][r.type][r.pos]);
    xorkey(k, zobrist.piece[c][ispromotion(m) ? promotype(kind) : r.type][t]);
    key = k;
    return true;
}

// The squares of the side to move's pieces other than the king whose
// moves makemove accepts whatever they are (castling and en passant aside):
// all of them out of check but the pinned ones; none in check, with the
// history full or where the position knows no checks and pins.
Bitboard freepieces(Position &pos) {
    if (pos.omoves >= unsigned(MAXHISTORY) || incheck(pos, sidetomove(pos))) return 0;
    const Bitboard pinned = pinnedpieces(pos);
    if (pinned == NOCONSTRAINTS) return 0;
    return pos.occupied[sidetomove(pos)] & ~pinned & ~pos.pieceset[sidetomove(pos)][KING];
}

// Whether makemove accepts the move, which is neither castling nor en
// passant, free as freepieces found it.
[[gnu::always_inline]] inline bool judgedlegal(Position &pos, Move m, Bitboard free) {
    const PieceRecord &r = movingpiece(pos, m);
    if ((free & squarebit(r.pos)) != 0 && movepiece(m) != pos.list[sidetomove(pos)]) return true;
    return movelegal(pos, m) != 0;
}

// matedefend(ctx, pos, 0) after the legal move m, made only where neither
// the table decides the node nor the sets show a reply at once: a position
// the table decides needs no more than its key.
template <class Table>
int lastply(SearchContext &ctx, Table &t, Position &pos, Move m, HashKey key) {
    uint32_t slot;
    int result;
    if (nodeentry(ctx, t, key, 0, 1, &slot, &result)) return result;
    if (replyfound(pos, m)) {
        t.fix(slot, key);
        ctx.counts.enodes++;
        countnode(ctx);
        t.store(slot, key, RES_NONE, 0, 1);
        return RES_NONE;
    }
    makemove(pos, m);
    result = lastreplies(ctx, t, pos, slot);
    unmakemove(pos);
    return result;
}

template <class Table>
int defend(SearchContext &ctx, Table &t, Position &pos, uint32_t a);

template <class Table>
int attack(SearchContext &ctx, Table &t, Position &pos, uint32_t a) {
    uint32_t slot;
    int result;
    if (nodeentry(ctx, t, pos.hash, a, 0, &slot, &result)) return result;
    t.fix(slot, pos.hash);

    const int attacker = pos.blackmove;
    const int win = matedcode(attacker ^ 1);
    result = RES_NONE;
    int legal = 0;
    MoveList list;
    genmoves(pos, list);
    knowconstraints(pos);  // makemove then judges most moves by the pins
    const Bitboard free = freepieces(pos);
    const int n = int(list.moves);
    prefetchfirst(t, pos, list.move, n);
    for (int i = n - 1; i >= 0; i--) {
        if (i >= AHEAD) prefetchchild(t, pos, list.move[i - AHEAD]);
        const Move m = list.move[i];
        HashKey key;
        int r;
        if (a == 0 && keyafter(pos, m, key)) {
            if (!judgedlegal(pos, m, free)) continue;
            legal++;
            r = lastply(ctx, t, pos, m, key);
        } else {
            if (makemove(pos, m)) {
                unmakemove(pos);
                continue;
            }
            legal++;
            r = defend(ctx, t, pos, a);
            unmakemove(pos);
        }
        if (r == win) {
            result = r;
            break;
        }
    }
    if (legal == 0) result = noreply(pos, attacker);

    store(t, pos, slot, result, a);
    return result;
}

template <class Table>
int defend(SearchContext &ctx, Table &t, Position &pos, uint32_t a) {
    uint32_t slot;
    int result;
    if (nodeentry(ctx, t, pos.hash, a, 1, &slot, &result)) return result;

    if (a == 0) return lastreplies(ctx, t, pos, slot);
    t.fix(slot, pos.hash);

    const int defender = pos.blackmove;
    const int mated = matedcode(defender);
    result = mated;
    int legal = 0;
    {
        MoveList list;
        genmoves(pos, list);
        knowconstraints(pos);  // makemove then judges most moves by the pins
        const int n = int(list.moves);
        prefetchfirst(t, pos, list.move, n);
        for (int i = n - 1; i >= 0; i--) {
            if (i >= AHEAD) prefetchchild(t, pos, list.move[i - AHEAD]);
            if (makemove(pos, list.move[i])) {
                unmakemove(pos);
                continue;
            }
            legal++;
            const int r = attack(ctx, t, pos, a - 1);
            unmakemove(pos);
            if (r != mated) {
                result = RES_NONE;  // this reply escapes
                break;
            }
        }
    }
    if (legal == 0) result = noreply(pos, defender);

    store(t, pos, slot, result, a, 1);
    return result;
}

}  // namespace

int mateattack(SearchContext &ctx, Position &pos, uint32_t a) {
    OwnProbe t(*ctx.table);
    return attack(ctx, t, pos, a);
}
int matedefend(SearchContext &ctx, Position &pos, uint32_t a) {
    OwnProbe t(*ctx.table);
    return defend(ctx, t, pos, a);
}
int mateattack(SearchContext &ctx, SharedProbe &t, Position &pos, uint32_t a) { return attack(ctx, t, pos, a); }
int matedefend(SearchContext &ctx, SharedProbe &t, Position &pos, uint32_t a) { return defend(ctx, t, pos, a); }

Verdict mateverdict(int result, int win, int lost) {
    if (result == win) return Verdict::MATES;
    if (result == lost) return Verdict::MATED;
    return result == RES_STALEMATE ? Verdict::STALEMATE : Verdict::NOMATE;
}

MateResult matesearch(SearchContext &ctx, Position &pos, uint32_t n) {
    const int win = matedcode(pos.blackmove ^ 1);
    const int lost = matedcode(pos.blackmove);
    OwnProbe table(*ctx.table);
    const uint32_t rootslot = rootentry(ctx, table, pos);

    MateResult out{0, -1, 0, 0, RES_NONE};
    MoveList root;
    genmoves(pos, root);
    const uint32_t total = root.moves;
    char text[MOVETEXTSIZE];
    forlegalmoves<MoveOrder::FIRST_TO_LAST>(pos, root, rootmovetext(pos, root, text), [&](uint32_t i) {
        out.legal++;
        RootMove m = rootrecord(RootKind::MATE, out.legal, i, total, text);
        const int r = searchroot(ctx, pos, m, matedefend, n);
        m.verdict = mateverdict(r, win, lost);
        if (r == win) {
            out.count++;
            out.rootres = win;
            out.move = int(i);
        }
        ctx.observer->rootmove(ctx, m);
        return WALK_NEXT;
    });

    store(table, pos, rootslot, out.rootres, n);
    out.result = out.rootres == win ? 1 : 0;
    return out;
}

MateResult avoidmate(SearchContext &ctx, Position &pos, uint32_t n) {
    const int defender = pos.blackmove;
    const int mated = matedcode(defender);
    OwnProbe table(*ctx.table);
    const uint32_t rootslot = rootentry(ctx, table, pos);

    MateResult out{1, -1, 0, 0, mated};
    MoveList root;
    genmoves(pos, root);
    const uint32_t total = root.moves;
    char text[MOVETEXTSIZE];
    forlegalmoves<MoveOrder::FIRST_TO_LAST>(pos, root, rootmovetext(pos, root, text), [&](uint32_t i) {
        out.legal++;
        RootMove m = rootrecord(n > 0 ? RootKind::AVOID : RootKind::LEGAL, out.legal, i, total, text);
        if (n > 0) {
            if (searchroot(ctx, pos, m, mateattack, n - 1) == mated) {
                m.verdict = Verdict::MATED;
                ctx.observer->rootmove(ctx, m);
                return WALK_NEXT;
            }
        } else {
            // Every legal move avoids a mate in 0.
            ctx.counts.enodes++;
            countnode(ctx);
            ctx.observer->rootmove(ctx, m);
        }
        out.count++;
        out.move = int(i);
        out.result = 0;
        out.rootres = RES_NONE;
        m.verdict = Verdict::AVOIDS;
        ctx.observer->rootmove(ctx, m);
        return WALK_NEXT;
    });
    if (out.legal == 0 && !incheck(pos, defender)) {
        out.result = 0;
        out.rootres = RES_STALEMATE;
    }

    store(table, pos, rootslot, out.rootres, n, 1);
    return out;
}
