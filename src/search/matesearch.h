// The mate search (m) and the avoid-mate search (M).
#pragma once

#include <cstdint>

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
