// The search commands m, M, b and g: their numbers read and checked against
// the room on the history and the statistics counters, the counters and the
// clock reset, the engine run, and its outcome printed; after b the offer to
// make the best move. The searches themselves live in search/.
#include "frontend/searchcommands.h"

#include <cstdio>

#include "frontend/input.h"
#include "frontend/interrupt.h"
#include "frontend/session.h"
#include "moves/moves.h"
#include "position/position.h"
#include "search/bestmove.h"
#include "search/counters.h"
#include "search/matesearch.h"
#include "search/transtable.h"

namespace {

// Deepest command numbers whose Ply statistics still fit their counters:
// m n prints the plies 0 to n - 1, M n the plies 0 to n.
constexpr uint32_t MAXMATEMOVES = PLYSTATSIZE;
constexpr uint32_t MAXAVOIDMOVES = PLYSTATSIZE - 1;

// Whether a search that makes up to plies moves beyond the current history
// still fits the history stack.
bool historyfits(uint32_t plies) { return position.omoves + plies <= uint32_t(MAXHISTORY); }

// What m and M do before the root search: node counters cleared, the
// deepening of b ended, the clock started.
void startcommand() {
    treecounts.nnodes = 0;
    treecounts.enodes = 0;
    enddeepening();
    starttime = readclock();
}

void printtotals(int result) {
    printf("res = %d, nnodes=", result);
    printnum(treecounts.nnodes);
    printf(", enodes = ");
    printnum(treecounts.enodes);
    printf("\n");
    showprogress();
    printfindings(checkposition(position));
    printf("\n");
}

// The outcome of b and g: for a best move r (true) the counter line and the
// move, whose text is left in text; else the draw or the win. A depth that
// did not fit cannot come here, so it is a fault. numstr's buffer forbids two
// of its numbers in one printf.
bool reportbest(const MoveList &list, int r, char *text) {
    if (r < 0) {
        if (r == -1) printf("Draw !\n");
        else if (r == -2) printf("You won !\n");
        else errorexit();
        return false;
    }
    showprogress();
    movetext(position, list, unsigned(r), text, 1);
    printf("nnodes=%s", numstr(treecounts.nnodes));
    printf(", qnodes=%s", numstr(treecounts.qnodes));
    printf(", enodes=%s", numstr(treecounts.enodes));
    printf(", qmax=%u\n", treecounts.qmax);
    printf("Best move: %s (%d) -> %d !\n", text, r, rootscore[r]);
    return true;
}

}  // namespace

void matecommand(const char *arg) {
    uint32_t mvs;
    if (readnumber(arg, &mvs) != 0 || mvs < 1 || mvs > MAXMATEMOVES) return;
    if (!historyfits(2 * mvs)) return;
    startcommand();

    int move = 0;
    int count = 0;
    int result = 0;
    if (!stoppable([&] { result = matesearch(position, mvs - 1, &move, &count); })) {
        hashclearfixed();
        return;
    }
    if (result == 0) {
        printf("\nNo mate in %lu moves found !\n", (unsigned long)mvs);
    } else if (count == 1) {
        char text[MOVETEXTSIZE];
        MoveList list;
        genmoves(position, list);
        movetext(position, list, unsigned(move), text, 1);
        printf("\nMate in %lu moves from (%d): %s !\n", (unsigned long)mvs, move, text);
    } else {
        printf("\nMate in %lu moves from %d moves !\n", (unsigned long)mvs, count);
    }
    printtotals(result);
}

void avoidmatecommand(const char *arg) {
    uint32_t mvs;
    if (readnumber(arg, &mvs) != 0 || mvs > MAXAVOIDMOVES) return;
    // The root move and the defender's last reply come on top of the attacker's
    // moves; the text of a root move looks one reply ahead.
    const uint32_t plies = 2 * mvs + 1;
    if (!historyfits(plies < 2 ? 2 : plies)) return;
    startcommand();

    int move = 0;
    int count = 0;
    int result = 0;
    if (!stoppable([&] { result = avoidmate(position, mvs, &move, &count); })) {
        hashclearfixed();
        return;
    }
    if (result != 0) {
        printf("\nMate in %lu moves couldn't be avoided !\n", (unsigned long)mvs);
    } else if (count == 1) {
        char text[MOVETEXTSIZE];
        MoveList list;
        genmoves(position, list);
        movetext(position, list, unsigned(move), text, 1);
        printf("\nAvoiding mate in %lu moves by move (%d): %s !\n", (unsigned long)mvs, move, text);
    } else {
        printf("\nAvoiding mate in %lu moves by %d moves !\n", (unsigned long)mvs, count);
    }
    printtotals(result);
}

void bestcommand(const char *) {
    // Step 1. Deepening stops at the deepest depth that fits; a further b repeats it.
    int deepest = maxbestdepth(position);
    if (deepest < 0) return;
    if (!deepening || !samerootlist(position)) {
        initroot(position);
        deepply = 0;
        deepening = 1;
    } else if (int(deepply) < deepest) {
        deepply++;
    } else {
        deepply = unsigned(deepest);
    }

    // Step 2. Counters and clock for this depth, and the key it must leave.
    HashKey saved = position.hash;
    treecounts.nnodes = 0;
    treecounts.enodes = 0;
    treecounts.qnodes = 0;
    treecounts.qmax = 0;
    starttime = readclock();

    // Step 3. One depth: the one the deepening has reached.
    int r = -3;
    if (!stoppable([&] { r = bestply(position, int(deepply)); })) {
        enddeepening();  // the root order of this depth was left half sorted
        return;
    }

    // Step 4. The outcome, and for a best move the offer to make it.
    bool moved = false;
    char text[MOVETEXTSIZE];
    MoveList list;
    genmoves(position, list);
    if (reportbest(list, r, text)) {
        printf("Type M to make move: ");
        fflush(stdout);
        readcmdline();
        if ((cmdline[0] == 'm' || cmdline[0] == 'M') && cmdline[1] == 0) {
            if (playmove(position, list, unsigned(r)) != 0) {
                printf("***** Illegal move ! *****\n");
            } else {
                announcemove(unsigned(r), text);
                printf("Move %s -> %s OK !\n", cmdline, text);
                moved = true;
            }
        }
    }

    // Step 5. After the move was made the key belongs to the new position.
    printfindings(checkposition(position));
    if (!moved) printfindings(hashcheck(position, saved));
}

void findbestcommand(const char *arg) {
    uint32_t ply;
    if (readnumber(arg, &ply) != 0 || ply < 3) return;
    if (ply - 3 > uint32_t(MAXBESTDEPTH) || int(ply - 3) > maxbestdepth(position)) return;

    // Step 1. qmax runs over all depths; g ends the deepening of b.
    treecounts.qmax = 0;
    enddeepening();

    // Step 2. Every depth up to ply - 3.
    int r = -3;
    if (!stoppable([&] { r = findbest(position, int(ply - 3)); })) return;

    // Step 3. The outcome of the deepest depth.
    char text[MOVETEXTSIZE];
    MoveList list;
    genmoves(position, list);
    reportbest(list, r, text);
}
