// The count commands e, c and T: their numbers read and checked against the
// room on the history, the counters reset, the count run on the session's
// context, and the totals printed from its result; the leaf reports and the
// dump are printed by the context's printer as they come. The counting
// itself is search/treecount.cpp's.
#include "frontend/countcommands.h"

#include <cctype>
#include <cstdio>

#include "frontend/engines.h"
#include "frontend/input.h"
#include "frontend/interrupt.h"
#include "frontend/session.h"
#include "position/position.h"
#include "search/context.h"
#include "search/splitcount.h"
#include "search/treecount.h"

namespace {

// Room left on the history for a count that makes plies moves deep.
bool historyroom(Session &s, uint64_t plies) { return uint64_t(s.pos.omoves) + plies <= uint64_t(MAXHISTORY); }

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

void printtotals(const TreeCounts &c) {
    printf("\nnnodes = ");
    printnum(c.nnodes);
    printf(", enodes = ");
    printnum(c.enodes);
    printf(", termnodes = ");
    printnum(c.termnodes);
    printf(",\nillnodes = ");
    printnum(c.illnodes);
    printf(", totmoves = ");
    printnum(c.totmoves);
    printf("\n");
    printf("White wins = %lu, Black wins = %lu, Stalemate = %lu\n", (unsigned long)c.whitewins,
           (unsigned long)c.blackwins, (unsigned long)uint32_t(c.stalew + c.staleb));
    printf("Stale mates with white to move = %lu, black to move = %lu\n", (unsigned long)c.stalew,
           (unsigned long)c.staleb);
}

}  // namespace

// e <ply>
void treecountcommand(Session &s, const char *arg) {
    uint32_t ply;
    if (readnumber(arg, &ply) != 0 || ply < 1 || !historyroom(s, ply)) return;
    const HashKey saved = s.pos.hash;
    EngineSession &e = s.engines;
    TreeCounts &c = e.context.counts;
    c.nnodes = c.enodes = c.termnodes = c.illnodes = c.totmoves = 0;
    c.whitewins = c.blackwins = c.stalew = c.staleb = 0;
    enddeepening(s);
    e.context.startclock();
    TreeCounts result;
    if (!stoppable(s, [&] { result = counttreejobs(e.context, s.pos, int(ply) - 1, s.settings.jobs); })) return;
    printtotals(result);
    e.printer.progressnow(e.context);
    printf("\n");
    printfindings(s.sink, checkposition(s.pos));
    printfindings(s.sink, hashcheck(s.pos, saved));
}

// c <initply> [<totply> [<startnum>]]
void nodecountcommand(Session &s, const char *arg) {
    uint32_t initply;
    if (readnumber(arg, &initply) != 0 || initply < 1 || !historyroom(s, initply)) return;
    uint32_t totply = 1, startnum = 1;
    const char *rest = afterdigits(arg);
    if (readnext(rest, &totply)) {
        if (!readnext(afterdigits(rest + 1), &startnum)) startnum = 1;
    } else {
        totply = 1;
    }
    const int split = int(initply - 1);
    const int depth = int(totply - initply - 1);  // wraps below zero as a 32-bit int would
    if (depth >= 0 && !historyroom(s, uint64_t(initply) + uint64_t(depth) + 1)) return;

    const HashKey saved = s.pos.hash;
    EngineSession &e = s.engines;
    TreeCounts &c = e.context.counts;
    c.nnodes = c.enodes = c.termnodes = c.illnodes = c.totmoves = 0;
    enddeepening(s);
    printf("Got initply=%d, totply=%d, startnum=%lu\n", int(initply), int(totply), (unsigned long)startnum);
    printf("Calling countnodes( %d, %d, %lu )\n", split, depth, (unsigned long)startnum);
    c.countsdone = 0;
    c.whitewins = c.blackwins = c.stalew = c.staleb = 0;
    c.Nodeloss = c.Termloss = c.Illoss = 0;
    c.Whitewinloss = c.Blackwinloss = c.stalelossw = c.stalelossb = 0;
    c.sumnnodes = c.sumenodes = c.sumtermnodes = c.sumillnodes = 0;
    c.sumwwin = c.sumbwin = c.sumstalew = c.sumstaleb = 0;
    e.context.startclock();
    if (!stoppable(s, [&] { countnodesjobs(e.context, s.pos, split, depth, startnum, s.settings.jobs); })) return;
    e.printer.progressnow(e.context);
    printtotals(c);
    printf("\nNodeloss = %lu, Termloss = %lu, Illoss = %lu, Counts done = %lu\n", (unsigned long)c.Nodeloss,
           (unsigned long)c.Termloss, (unsigned long)c.Illoss, (unsigned long)c.countsdone);
    printf("Whitewinloss = %lu, Blackwinloss = %lu, Stalemateloss = %lu\n", (unsigned long)c.Whitewinloss,
           (unsigned long)c.Blackwinloss, (unsigned long)uint32_t(c.stalelossw + c.stalelossb));
    printf("Stale mates loss with white to move = %lu, black to move = %lu\n", (unsigned long)c.stalelossw,
           (unsigned long)c.stalelossb);
    printf("\nsumnnodes = ");
    printnum(c.sumnnodes);
    printf(", sumenodes = ");
    printnum(c.sumenodes);
    printf("\nsumtermnodes = ");
    printnum(c.sumtermnodes);
    printf(", sumillnodes = ");
    printnum(c.sumillnodes);
    printf("\nsumwwin = %lu", (unsigned long)c.sumwwin);
    printf(", sumbwin = %lu", (unsigned long)c.sumbwin);
    printf(", sumstale = %lu\n", (unsigned long)uint32_t(c.sumstalew + c.sumstaleb));
    printf("Sum stale mates with white to move = %lu, black to move = %lu\n", (unsigned long)c.sumstalew,
           (unsigned long)c.sumstaleb);
    printfindings(s.sink, checkposition(s.pos));
    printfindings(s.sink, hashcheck(s.pos, saved));
}

// T <first> <last>
void dumpmovescommand(Session &s, const char *arg) {
    uint32_t first, last;
    if (readnumber(arg, &first) != 0 || first < 1) return;
    if (!readnext(afterdigits(arg), &last) || last <= first || !historyroom(s, last)) return;
    EngineSession &e = s.engines;
    e.context.startclock();
    uint32_t total = 0;
    if (!stoppable(s, [&] { total = dumpmovesjobs(e.context, s.pos, int(first) - 1, int(last - first) - 1, s.settings.jobs); }))
        return;
    printf("Total %lu nodes !\n", (unsigned long)total);
}
