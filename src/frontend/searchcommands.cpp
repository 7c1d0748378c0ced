// The search commands m, M, b and g: their numbers read and checked against
// the room on the history and the statistics counters, the counters and the
// clock reset, the engine run on the session's context, and its outcome and
// report printed from the result; after b the offer to make the best move.
// The root-move lines come from the context's printer as the search goes.
// The searches themselves live in search/.
#include "frontend/searchcommands.h"

#include <cstdio>

#include "frontend/engines.h"
#include "frontend/input.h"
#include "frontend/interrupt.h"
#include "frontend/session.h"
#include "moves/moves.h"
#include "position/position.h"
#include "search/bestmove.h"
#include "search/context.h"
#include "search/matesearch.h"
#include "search/splitmate.h"
#include "search/transtable.h"

namespace {

// Deepest command numbers whose Ply statistics still fit their counters:
// m n prints the plies 0 to n - 1, M n the plies 0 to n.
constexpr uint32_t MAXMATEMOVES = PLYSTATSIZE;
constexpr uint32_t MAXAVOIDMOVES = PLYSTATSIZE - 1;

// Whether a search that makes up to plies moves beyond the current history
// still fits the history stack.
bool historyfits(Session &s, uint32_t plies) { return s.pos.omoves + plies <= uint32_t(MAXHISTORY); }

// What m and M do before the root search: node counters cleared, the
// deepening of b ended, the clock started.
void startcommand(Session &s, SearchContext &ctx) {
    ctx.counts.nnodes = 0;
    ctx.counts.enodes = 0;
    enddeepening(s);
    ctx.startclock();
}

// The table report of m and M: this search's probes and cuts, and the
// table's lifelong statistics up to ply n (with -j, those of every table).
void printreport(const EngineSession &e, uint32_t n) {
    const SearchContext &ctx = e.context;
    const TableCounts &t = ctx.probes;
    const MateCuts &m = ctx.cuts;
    const TableStats s = e.workertables.stats(e.table);
    printf("nhcheck = %lu, newc1 = %lu, hitc1 = %lu, coll1 = %lu\n", (unsigned long)t.nhcheck,
           (unsigned long)t.newc1, (unsigned long)t.hitc1, (unsigned long)t.coll1);
    printf("rescut = %lu, plycut = %lu, repcut = %lu, research = %lu, deeper = %lu\n", (unsigned long)m.rescut,
           (unsigned long)m.plycut, (unsigned long)m.repcut, (unsigned long)m.research, (unsigned long)m.deeper);
    printf("Fill statistics hash 1: ");
    for (int k = 0; k < HASHSLOTS; k++) printf(" %lu", (unsigned long)s.fillstat[k]);
    printf("\n");
    const uint32_t last = n < uint32_t(PLYSTATSIZE) ? n : uint32_t(PLYSTATSIZE) - 1;
    printf("FPly statistics: ");
    for (uint32_t p = 0; p <= last; p++) printf(" %lu", (unsigned long)s.fplystat[p]);
    printf("\n");
    printf("EPly statistics: ");
    for (uint32_t p = 0; p <= last; p++) printf(" %lu", (unsigned long)s.eplystat[p]);
    printf("\n");
}

void printtotals(Session &s, EngineSession &e, int result) {
    printf("res = %d, nnodes=", result);
    printnum(e.context.counts.nnodes);
    printf(", enodes = ");
    printnum(e.context.counts.enodes);
    printf("\n");
    e.printer.progressnow(e.context);
    printfindings(s.sink, checkposition(s.pos));
    printf("\n");
}

// Runs the search of m or M; a stopped one leaves fixed entries in the table,
// which go with it.
template <typename Fn>
bool matesearched(Session &s, Fn search) {
    if (stoppable(s, search)) return true;
    s.engines.table.clearfixed();
    return false;
}

// The line of m and M for what they found: the one root move by number and
// text, or how many root moves there are.
void printfound(Session &s, const MateResult &r, const char *head, uint32_t mvs, const char *one, const char *many) {
    if (r.count == 1) {
        char text[MOVETEXTSIZE];
        MoveList list;
        genmoves(s.pos, list);
        movetext(s.pos, list, unsigned(r.move), text, 1);
        printf("\n%s in %lu moves %s(%d): %s !\n", head, (unsigned long)mvs, one, r.move, text);
    } else {
        printf("\n%s in %lu moves %s%d moves !\n", head, (unsigned long)mvs, many, r.count);
    }
}

// The outcome of b and g: for a best move (true) the counter line and the
// move, whose text is left in text; else the draw or the win. A depth that
// did not fit cannot come here, so it is a fault.
bool reportbest(Session &s, EngineSession &e, const MoveList &list, const BestResult &r, char *text) {
    if (r.move < 0) {
        if (r.move == -1) printf("Draw !\n");
        else if (r.move == -2) printf("You won !\n");
        else errorexit();
        return false;
    }
    e.printer.progressnow(e.context);
    movetext(s.pos, list, unsigned(r.move), text, 1);
    const TreeCounts &c = r.counts;
    printf("nnodes=%s", numstr(c.nnodes).text);
    printf(", qnodes=%s", numstr(c.qnodes).text);
    printf(", enodes=%s", numstr(c.enodes).text);
    printf(", qmax=%u\n", c.qmax);
    printf("Best move: %s (%d) -> %d !\n", text, r.move, r.score);
    return true;
}

}  // namespace

void matecommand(Session &s, const char *arg) {
    uint32_t mvs;
    if (readnumber(arg, &mvs) != 0 || mvs < 1 || mvs > MAXMATEMOVES) return;
    if (!historyfits(s, 2 * mvs)) return;
    EngineSession &e = s.engines;
    startcommand(s, e.context);

    MateResult r{};
    if (!matesearched(s, [&] { r = matesearchjobs(e.context, s.pos, mvs - 1, e.workertables, s.settings.jobs); }))
        return;
    printreport(e, mvs - 1);
    if (r.result == 0) printf("\nNo mate in %lu moves found !\n", (unsigned long)mvs);
    else printfound(s, r, "Mate", mvs, "from ", "from ");
    printtotals(s, e, r.result);
}

void avoidmatecommand(Session &s, const char *arg) {
    uint32_t mvs;
    if (readnumber(arg, &mvs) != 0 || mvs > MAXAVOIDMOVES) return;
    // The root move and the defender's last reply come on top of the attacker's
    // moves; the text of a root move looks one reply ahead.
    const uint32_t plies = 2 * mvs + 1;
    if (!historyfits(s, plies < 2 ? 2 : plies)) return;
    EngineSession &e = s.engines;
    startcommand(s, e.context);

    MateResult r{};
    if (!matesearched(s, [&] { r = avoidmatejobs(e.context, s.pos, mvs, e.workertables, s.settings.jobs); })) return;
    if (r.legal == 0) printf(r.rootres == RES_STALEMATE ? "Stalemate !\n" : "Mated\n");
    printreport(e, mvs);
    if (r.result != 0) printf("\nMate in %lu moves couldn't be avoided !\n", (unsigned long)mvs);
    else printfound(s, r, "Avoiding mate", mvs, "by move ", "by ");
    printtotals(s, e, r.result);
}

void bestcommand(Session &s, const char *) {
    EngineSession &e = s.engines;
    // Step 1. Deepening stops at the deepest depth that fits; a further b repeats it.
    int deepest = maxbestdepth(s.pos);
    if (deepest < 0) return;
    if (!s.deepening || !samerootlist(s.pos, e.root)) {
        initroot(s.pos, e.root);
        s.deepply = 0;
        s.deepening = 1;
    } else if (int(s.deepply) < deepest) {
        s.deepply++;
    } else {
        s.deepply = unsigned(deepest);
    }

    // Step 2. Counters and clock for this depth, and the key it must leave.
    HashKey saved = s.pos.hash;
    TreeCounts &c = e.context.counts;
    c.nnodes = 0;
    c.enodes = 0;
    c.qnodes = 0;
    c.qmax = 0;
    e.context.startclock();

    // Step 3. One depth: the one the deepening has reached.
    BestResult r{};
    if (!stoppable(s, [&] { r = bestply(e.context, s.pos, e.root, int(s.deepply)); })) {
        enddeepening(s);  // the root order of this depth was left half sorted
        return;
    }

    // Step 4. The outcome, and for a best move the offer to make it.
    bool moved = false;
    char text[MOVETEXTSIZE];
    MoveList list;
    genmoves(s.pos, list);
    if (reportbest(s, e, list, r, text)) {
        printf("Type M to make move: ");
        fflush(stdout);
        char cmdline[CMDLINESIZE];
        readcmdline(cmdline);
        if ((cmdline[0] == 'm' || cmdline[0] == 'M') && cmdline[1] == 0) {
            if (sessionmove(s, list, unsigned(r.move)) != 0) {
                printf("***** Illegal move ! *****\n");
            } else {
                announcemove(s, unsigned(r.move), text);
                printf("Move %s -> %s OK !\n", cmdline, text);
                moved = true;
            }
        }
    }

    // Step 5. After the move was made the key belongs to the new position.
    printfindings(s.sink, checkposition(s.pos));
    if (!moved) printfindings(s.sink, hashcheck(s.pos, saved));
}

void findbestcommand(Session &s, const char *arg) {
    uint32_t ply;
    if (readnumber(arg, &ply) != 0 || ply < 3) return;
    if (ply - 3 > uint32_t(MAXBESTDEPTH) || int(ply - 3) > maxbestdepth(s.pos)) return;
    EngineSession &e = s.engines;

    // Step 1. qmax runs over all depths; g ends the deepening of b.
    e.context.counts.qmax = 0;
    enddeepening(s);

    // Step 2. Every depth up to ply - 3.
    BestResult r{};
    if (!stoppable(s, [&] { r = findbest(e.context, s.pos, e.root, int(ply - 3)); })) return;

    // Step 3. The outcome of the deepest depth.
    char text[MOVETEXTSIZE];
    MoveList list;
    genmoves(s.pos, list);
    reportbest(s, e, list, r, text);
}
