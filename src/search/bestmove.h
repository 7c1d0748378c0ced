// The best-move search of b and g: a material evaluation, alpha-beta over
// each node's move list and a quiescence search.
#pragma once

#include "position/position.h"
#include "moves/moves.h"
#include "search/context.h"

// Best-move search. Scores are in hundredths of a pawn, from the side to
// move unless said otherwise.
constexpr int BESTINIT = 32500;       // a node's best value before its first move
constexpr int MATESCORE = 32000;      // mate base: mated at remaining depth n scores -32000 - n
constexpr int MATESHOWN = 31000;      // root scores from here on are shown as mates
constexpr int UNSEARCHED = 0x7FFF;    // root score of a move not searched yet
constexpr unsigned QSTATICDEPTH = 9;  // quiescence depth from which replies are evaluated statically
constexpr int ROOTSIZE = MOVESTORE;   // root order, root scores and work list: one per MoveList slot
// Deepest full-width depth d for bestply: bestsearch(d) writes pv[d + 1].
constexpr int MAXBESTDEPTH = PVSIZE - 2;
// History entries a search of depth d needs beyond d: the root move, the
// last full-width ply and the quiescence plies.
constexpr int BESTRESERVE = 2 + int(QSTATICDEPTH);

// The root order of the deepening: kept from one depth to the next (from
// one b to the next), by its owner.
struct RootOrder {
    int order[ROOTSIZE];  // MoveList indexes in the order they are searched
    unsigned count;
    int score[ROOTSIZE];  // per MoveList index, seen by the opponent (lower is better)
    // The MoveList the order was built for. Its indexes name moves of that
    // list only: a command that leaves the deepening running but changes the
    // position (a PGN scan) must not have the next b search another list by them.
    Move moves[ROOTSIZE];
    unsigned movecount;
};

// The principal variation below a root move of b, as its texts.
enum class LineEnd : uint8_t {
    DEPTH,     // the line ran to depth 0
    END,       // the line ended early (a mate or stalemate on it)
    BADINDEX,  // an entry named no move of its list
    ILLEGAL,   // the last move named could not be made
};
struct PrincipalLine {
    int length;  // moves in text
    char text[PVSIZE][MOVETEXTSIZE];
    LineEnd end;
    bool keychanged;  // the walk did not come back to the key it started from
};

// b and g: how one depth of the root came out.
struct BestResult {
    int move;   // MoveList index of the best move; -1 a draw, -2 mated, -3 the depth does not fit
    int depth;  // the depth searched
    int score;  // the best move's root score, seen by the opponent
    char text[MOVETEXTSIZE];  // the best move's text, without its mark
    TreeCounts counts;        // the context's counters when the depth ended
};

// Static material score from white's side.
int evaluate(const Position &pos);
// quiesce and bestsearch generate the move list they need themselves (quiesce
// only when standing pat does not decide).
// Score for the side to move after captures and promotions; stops once it reaches -bound.
int quiesce(SearchContext &ctx, Position &pos, int bound);
// Score for the side to move after n + 1 full-width plies and quiescence;
// writes ctx.pv[n + 1] down to ctx.pv[0].
int bestsearch(SearchContext &ctx, Position &pos, int n, int bound);
// The principal variation stored from ctx.pv[n] downwards, as texts: each
// move made to name the next, all taken back.
void principalline(const SearchContext &ctx, Position &pos, int n, PrincipalLine &line);
// Searches the root moves in root order at depth d, each reported to the
// observer, and the depth's outcome after them; the root order becomes that
// of the scores. move -1 is a draw, -2 the side to move mated, -3 a depth
// that does not fit (then nothing is searched or reported).
BestResult bestply(SearchContext &ctx, Position &pos, RootOrder &root, int d);
// The deepest depth bestply can run at in the current position, -1 if none.
int maxbestdepth(const Position &pos);
// Fresh root state: every score unsearched, the order that of the position's list.
void initroot(const Position &pos, RootOrder &root);
// Whether the position's list is the one the root order was built for.
bool samerootlist(const Position &pos, const RootOrder &root);
// g: the counters and the clock reset, then bestply for d = 0 .. p from a
// fresh root order; the last result.
BestResult findbest(SearchContext &ctx, Position &pos, RootOrder &root, int p);
