// Search: counters, number text and timing, the transposition table, tree
// counting, mate and avoid-mate search, and the best-move search, each with
// the command that starts it (the letter beside its entry point, whose arg is
// the text behind the letter and its blank).
#pragma once

#include <cstdint>

#include "position/position.h"

// ---- counters.cpp: counters, number text, clock, progress line
struct TimeStamp {
    uint32_t sec;  // whole seconds
    uint32_t ms;   // 0..999
};
extern TimeStamp starttime;     // when the current command began
extern int progressshown;       // set by showprogress when it wrote a line
// The wall clock; tests may replace the source to get fixed times.
TimeStamp readclock();
void setclocksource(TimeStamp (*source)());  // nullptr restores the wall clock

extern uint64_t nnodes, enodes, qnodes, termnodes, illnodes, totmoves;
extern uint32_t qmax;
extern uint32_t whitewins, blackwins, stalew, staleb, countsdone;
extern uint32_t Nodeloss, Termloss, Illoss;
extern uint32_t Whitewinloss, Blackwinloss, stalelossw, stalelossb;
extern uint64_t sumnnodes, sumenodes, sumtermnodes, sumillnodes;
extern uint32_t sumwwin, sumbwin, sumstalew, sumstaleb;

const char *numstr(uint64_t value);
void printnum(uint64_t value);
void showprogress();
constexpr uint64_t PROGRESSNODES = 4194304;  // nodes between progress lines (a power of two)
constexpr uint64_t SPLITPROGRESSNODES = 1048576;  // the same for the one-node leaves of c and its split nodes
// One more node, with the progress line at every multiple of PROGRESSNODES.
inline void countnode() {
    if ((++nnodes & (PROGRESSNODES - 1)) == 0) showprogress();
}

// ---- hashtable.cpp: the transposition table of the mate searches
// Entry, two words. First word:
//   bits 0-3   Age    raised each time a probe passes over the entry; 0 when written
//   bits 4-5   Res    0 no result, 1 white is mated, 2 black is mated, 3 stalemate
//   bit 6      Fixed  the position is on the current search path
//   bits 7-13  Ply    the depth the result belongs to
//   bit 14     Defend written with the defender to move (matedefend, the M root)
//   bits 15-18        always zero
//   bits 19-31        key check: the upper 13 bits of the key's lo
// Second word: the key's hi. Both words zero is an empty entry. The bucket is
// the low 19 bits of lo, so bucket, key check and hi together are the key.
constexpr int HASHBUCKETBITS = 19;
constexpr uint32_t HASHBUCKETS = 1u << HASHBUCKETBITS;  // 524,288
constexpr int HASHSLOTS = 8;                              // entries per bucket
constexpr uint32_t HASHENTRIES = HASHBUCKETS * HASHSLOTS;
constexpr uint32_t HASHBUCKETMASK = HASHBUCKETS - 1;
constexpr int AGEPOS = 0;
constexpr uint32_t AGEMASK = 0xF;
constexpr int RESPOS = 4;
constexpr uint32_t RESMASK = 0x30;
constexpr int FIXPOS = 6;
constexpr uint32_t FIXMASK = 0x40;
constexpr int PLYPOS = 7;
constexpr uint32_t PLYMASK = 0x3F80;
constexpr int DEFENDPOS = 14;
constexpr uint32_t DEFENDMASK = 0x4000;
constexpr uint32_t KEYCHECKMASK = 0xFFF80000;
constexpr uint32_t FOUNDBIT = 0x80000;  // set in a hit's found word, so it is never 0
constexpr uint32_t MAXHASHPLY = PLYMASK >> PLYPOS;  // 127

constexpr int entryage(uint32_t word) { return int((word & AGEMASK) >> AGEPOS); }
constexpr int entryres(uint32_t word) { return int((word & RESMASK) >> RESPOS); }
constexpr int entryfixed(uint32_t word) { return int((word & FIXMASK) >> FIXPOS); }
constexpr uint32_t entryply(uint32_t word) { return (word & PLYMASK) >> PLYPOS; }
constexpr int entrydefend(uint32_t word) { return int((word & DEFENDMASK) >> DEFENDPOS); }

struct HashEntry {
    uint32_t word;  // packed fields above
    uint32_t hi;    // the key's hi
};
struct TranspositionTable {
    HashEntry entry[HASHENTRIES];  // bucket b holds entries b * 8 to b * 8 + 7
};
extern TranspositionTable transtable;  // zero at start, never cleared

// Table counters, reset by m and M.
extern uint32_t nhcheck, newc1, hitc1, coll1;
// Buckets whose slot s was ever filled; never reset.
extern uint32_t fillstat[HASHSLOTS];

// The entry index (bucket * 8 + slot) to use for the current position. On a
// hit found gets the entry's first word without its key check and with
// FOUNDBIT set; on a miss it is left alone.
uint32_t hashprobe(uint32_t *found);
// The entry as the node's own while it is being searched (Fixed set).
void hashfix(uint32_t index);
// The entry with its result and depth once the node is done; defend tells
// whether the side to move was the defender.
void hashstore(uint32_t index, int res, uint32_t ply, int defend = 0);

void hashinfo();                          // i
// ---- treecount.cpp
// Counts depth + 1 plies below the current position (e: depth = ply - 1).
void counttree(int depth);
// Expands split + 1 plies, then counts depth + 1 plies below each leaf of
// that split with a report per leaf; leaves before startnum are skipped.
// The path of the leaves grows from its current length, which c sets to 0.
void countnodes(int split, int depth, uint32_t startnum);
extern char nodepath[];  // the leaf path of countnodes: a blank and the move text per ply
extern int pathlength;   // characters of nodepath in use; 0 before each c
// Prints the move tree to level + 1 plies and the subtree sizes below it;
// returns the nodes listed and counted.
uint32_t dumpmoves(int level, int depth);
void treecountcommand(const char *arg);   // e <ply>
void nodecountcommand(const char *arg);   // c <initply> [<totply> [<startnum>]]
void dumpmovescommand(const char *arg);   // T <first> <last>
// ---- matesearch.cpp
// Result codes, as the Res field: white is mated, black is mated, stalemate.
constexpr int RES_NONE = 0;
constexpr int RES_WHITEMATED = 1;
constexpr int RES_BLACKMATED = 2;
constexpr int RES_STALEMATE = 3;
constexpr int PLYSTATSIZE = 64;  // counters in each Ply statistic
// Cut counters, reset by m and M.
extern uint32_t repcut, plycut, rescut, deeper, research;
// Table hits by the Ply of the entry found, in mateattack and matedefend; never reset.
extern uint32_t fplystat[PLYSTATSIZE], eplystat[PLYSTATSIZE];
// Whether the attacker (to move) mates with at most a + 1 moves.
int mateattack(uint32_t a);
// Whether the defender (to move) is mated with at most a further attacker moves.
int matedefend(uint32_t a);
// Root of m with n = moves - 1: 1 when a root move mates; count gets the
// number of mating moves, move the index of the last one (untouched if none).
int matesearch(uint32_t n, int *move, int *count);
// Root of M: 1 when no move avoids mate in n; count gets the number of moves
// that avoid it, move the index of the last one (untouched if none).
int avoidmate(uint32_t n, int *move, int *count);
void matecommand(const char *arg);        // m <mvs>
void avoidmatecommand(const char *arg);   // M <mvs>
// ---- bestmove.cpp
void bestcommand();                       // b
void findbestcommand(const char *arg);    // g <ply>

// Best-move search. Scores are in hundredths of a pawn, from the side to
// move unless said otherwise.
constexpr int BESTINIT = 32500;       // a node's best value before its first move
constexpr int MATESCORE = 32000;      // mate base: mated at remaining depth n scores -32000 - n
constexpr int MATESHOWN = 31000;      // root scores from here on are shown as mates
constexpr int UNSEARCHED = 0x7FFF;    // root score of a move not searched yet
constexpr unsigned QSTATICDEPTH = 9;  // quiescence depth from which replies are evaluated statically
constexpr int PVSIZE = 64;            // principal-variation entries, indexed by remaining depth
constexpr int ROOTSIZE = MOVESTORE;   // root order, root scores and work list: one per MoveList slot
// Deepest full-width depth d for bestply: bestsearch(d) writes pv[d + 1].
constexpr int MAXBESTDEPTH = PVSIZE - 2;
// History entries a search of depth d needs beyond d: the root move, the
// last full-width ply and the quiescence plies.
constexpr int BESTRESERVE = 2 + int(QSTATICDEPTH);

extern int rootorder[ROOTSIZE];  // MoveList indexes in the order they are searched
extern unsigned rootcount;
extern int rootscore[ROOTSIZE];  // per MoveList index, seen by the opponent (lower is better)
extern int pv[PVSIZE];           // best move at each remaining depth of the best line; -1 ends it
extern unsigned qdepth;          // current quiescence depth

// Static material score from white's side.
int evaluate();
// Score for the side to move after captures and promotions; stops once it reaches -bound.
int quiesce(int bound);
// Score for the side to move after n + 1 full-width plies and quiescence;
// writes pv[n + 1] down to pv[0].
int bestsearch(int n, int bound);
// Prints the principal variation stored from pv[n] downwards.
void printbest(int n);
// Searches the root moves in root order at depth d: the best index, -1 for
// a draw, -2 when the side to move is mated, -3 when depth d does not fit.
int bestply(int d);
// The deepest depth bestply can run at in the current position, -1 if none.
int maxbestdepth();
// Fresh root state: every score unsearched, the order that of the MoveList.
void initroot();
// bestply for d = 0 .. p; the last result.
int findbest(int p);
