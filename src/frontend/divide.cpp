// --divide: the per-move counts of a perft, one line a root move in the
// coordinate notation of engines, and their sum. The counting is the tree
// count's (search/treecount.cpp) below each root move; the root moves are
// made here, one after the other.
#include "frontend/divide.h"

#include <cstdio>
#include <memory>

#include "frontend/engines.h"
#include "moves/moves.h"
#include "position/position.h"
#include "search/context.h"
#include "search/splitcount.h"
#include "search/treecount.h"

namespace {

constexpr int UCITEXTSIZE = 6;  // from, to, promotion letter, terminator

// A move of the position's list in coordinate notation: origin, target and the letter
// of a promotion; castling is the king's move, in Chess960 onto its own rook
// (as engines write it there: the king may not move at all).
void ucitext(const Position &pos, Move m, char *text) {
    const Square from = movingpiece(pos, m).pos;
    const int kind = movekind(m);
    const bool castling = kind == KIND_SHORT || kind == KIND_LONG;
    const Square to = castling && pos.chess960
                          ? pos.castlerook[sidetomove(pos)][kind == KIND_SHORT ? SHORTSIDE : LONGSIDE]
                          : moveto(m);
    int n = 0;
    text[n++] = char('a' + filenum(from));
    text[n++] = char('1' + ranknum(from));
    text[n++] = char('a' + filenum(to));
    text[n++] = char('1' + ranknum(to));
    if (ispromotion(m)) text[n++] = "qrbn"[promotype(movekind(m)) - QUEEN];
    text[n] = '\0';
}

}  // namespace

int dividecommand(Session &s, uint32_t plies) {
    if (uint64_t(s.pos.omoves) + plies > uint64_t(MAXHISTORY)) {
        fflush(stdout);
        fprintf(stderr, "--divide=%u: the history holds %u more plies at most !\n", unsigned(plies),
                unsigned(MAXHISTORY - s.pos.omoves));
        return 1;
    }
    const HashKey saved = s.pos.hash;
    EngineSession &e = s.engines;
    TreeCounts &c = e.context.counts;
    c = TreeCounts{};
    e.context.startclock();
    // Progress goes to standard error alone: standard output holds the
    // counts and nothing else.
    e.printer.shown = true;
    uint64_t lines = 0;  // progress lines written so far, cleared before a count is printed
    uint64_t total = 0;
    char text[UCITEXTSIZE];
    // With -j the counts below the root moves run on threads and come back
    // here in the root moves' order.
    std::unique_ptr<ParallelCount> counter;
    if (s.settings.jobs > 1 && plies > 1)
        counter = std::make_unique<ParallelCount>(e.context, s.pos, s.settings.jobs, 1, MoveOrder::FIRST_TO_LAST,
                                                  MoveOrder::FIRST_TO_LAST, int(plies) - 2, 0);
    MoveList list;
    genmoves(s.pos, list);
    forlegalmoves<MoveOrder::FIRST_TO_LAST>(
        s.pos,
        list,
        [&](uint32_t i) {
            ucitext(s.pos, list.move[i], text);
            return true;
        },
        [&](uint32_t) {
            uint64_t count = 1;
            if (plies > 1) {
                const uint64_t before = c.enodes;
                if (counter) counter->count(e.context, s.pos, int(plies) - 2);
                else counttree(e.context, s.pos, int(plies) - 2);
                count = c.enodes - before;
            }
            if (c.nnodes / PROGRESSNODES != lines) {
                lines = c.nnodes / PROGRESSNODES;
                fprintf(stderr, "%79s\r", "");
            }
            printf("%s: %lu\n", text, (unsigned long)count);
            total += count;
            return WALK_NEXT;
        });
    printf("\nNodes searched: %lu\n", (unsigned long)total);
    printfindings(s.sink, checkposition(s.pos));
    printfindings(s.sink, hashcheck(s.pos, saved));
    return 0;
}
