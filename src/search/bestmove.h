// The best-move search of b and g: a material evaluation, alpha-beta over
// each node's move list and a quiescence search.
#pragma once

#include "position/position.h"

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
int evaluate(Position &pos);
// quiesce and bestsearch generate the move list they need themselves (quiesce
// only when standing pat does not decide).
// Score for the side to move after captures and promotions; stops once it reaches -bound.
int quiesce(Position &pos, int bound);
// Score for the side to move after n + 1 full-width plies and quiescence;
// writes pv[n + 1] down to pv[0].
int bestsearch(Position &pos, int n, int bound);
// Prints the principal variation stored from pv[n] downwards.
void printbest(Position &pos, int n);
// Searches the root moves in root order at depth d: the best index, -1 for
// a draw, -2 when the side to move is mated, -3 when depth d does not fit.
int bestply(Position &pos, int d);
// The deepest depth bestply can run at in the current position, -1 if none.
int maxbestdepth(Position &pos);
// Fresh root state: every score unsearched, the order that of the position's list.
void initroot(Position &pos);
// Whether the position's list is the one the root order was built for: its
// indexes name moves of that list only.
bool samerootlist(Position &pos);
// bestply for d = 0 .. p; the last result.
int findbest(Position &pos, int p);
