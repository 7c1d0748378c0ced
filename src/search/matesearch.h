// The mate search (m) and the avoid-mate search (M).
#pragma once

#include <cstdint>

#include "position/position.h"

// Result codes, as the Res field: white is mated, black is mated, stalemate.
constexpr int RES_NONE = 0;
constexpr int RES_WHITEMATED = 1;
constexpr int RES_BLACKMATED = 2;
constexpr int RES_STALEMATE = 3;
// The code of a board where colour (0 white, 1 black) is mated.
constexpr int matedcode(int colour) { return RES_WHITEMATED + colour; }
enum class Verdict : uint8_t;
// What a root move of m is, from its search's result code: win is the
// mover's opponent mated, lost the mover.
Verdict mateverdict(int result, int win, int lost);
struct SearchContext;
class SharedProbe;

// The outcome of m or M. The counts of the search stay in the context
// (counts, probes, cuts), the lifelong statistics in its table.
struct MateResult {
    int result;   // m: 1 when a root move mates; M: 1 when no move avoids the mate
    int move;     // MoveList index of the last move that mates (m) or avoids (M); -1 if none
    int count;    // moves that mate (m) or avoid (M)
    int legal;    // legal root moves
    int rootres;  // the root's own result code, as its entry holds it
};

// The nodes generate their own move lists; the root's indexes are those of
// the position's list.
// Whether the attacker (to move) mates with at most a + 1 moves.
int mateattack(SearchContext &ctx, Position &pos, uint32_t a);
// Whether the defender (to move) is mated with at most a further attacker moves.
int matedefend(SearchContext &ctx, Position &pos, uint32_t a);
// The same on the table the worker threads share, with the worker's path.
int mateattack(SearchContext &ctx, SharedProbe &table, Position &pos, uint32_t a);
int matedefend(SearchContext &ctx, SharedProbe &table, Position &pos, uint32_t a);
// Root of m with n = moves - 1: each root move reported to the observer
// before and after its search.
MateResult matesearch(SearchContext &ctx, Position &pos, uint32_t n);
// Root of M: the same for the moves that avoid a mate in n.
MateResult avoidmate(SearchContext &ctx, Position &pos, uint32_t n);
