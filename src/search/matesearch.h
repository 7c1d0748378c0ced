// The mate search (m) and the avoid-mate search (M).
#pragma once

#include <cstdint>

// Result codes, as the Res field: white is mated, black is mated, stalemate.
constexpr int RES_NONE = 0;
constexpr int RES_WHITEMATED = 1;
constexpr int RES_BLACKMATED = 2;
constexpr int RES_STALEMATE = 3;
constexpr int PLYSTATSIZE = 64;  // counters in each Ply statistic
// What the table's entries did for the nodes of m and M, printed under
// these names. The first five are reset by m and M.
struct MateCuts {
    uint32_t repcut;                 // nodes cut because their position is on the current path
    uint32_t plycut;                 // nodes decided by an entry of their own depth
    uint32_t rescut;                 // nodes decided by a mate or stalemate an entry holds for fewer moves
    uint32_t deeper;                 // hits on an entry of more moves, which decides nothing
    uint32_t research;               // hits that decided nothing: the node is searched
    uint32_t fplystat[PLYSTATSIZE];  // hits in mateattack by the Ply of the entry; never reset
    uint32_t eplystat[PLYSTATSIZE];  // the same in matedefend
};
extern MateCuts matecuts;
// The nodes generate their own move lists; the root's indexes are those of
// the position's list.
// Whether the attacker (to move) mates with at most a + 1 moves.
int mateattack(Position &pos, uint32_t a);
// Whether the defender (to move) is mated with at most a further attacker moves.
int matedefend(Position &pos, uint32_t a);
// Root of m with n = moves - 1: 1 when a root move mates; count gets the
// number of mating moves, move the index of the last one (untouched if none).
int matesearch(Position &pos, uint32_t n, int *move, int *count);
// Root of M: 1 when no move avoids mate in n; count gets the number of moves
// that avoid it, move the index of the last one (untouched if none).
int avoidmate(Position &pos, uint32_t n, int *move, int *count);
