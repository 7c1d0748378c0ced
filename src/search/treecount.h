// Tree counting, the move generator's test bench: the counts of e, c and T.
#pragma once

#include <cstdint>

// Counts depth + 1 plies below the current position (e: depth = ply - 1).
void counttree(Position &pos, int depth);
// Expands split + 1 plies, then counts depth + 1 plies below each leaf of
// that split with a report per leaf; leaves before startnum are skipped.
// The path of the leaves grows from its current length, which c sets to 0.
void countnodes(Position &pos, int split, int depth, uint32_t startnum);
extern char nodepath[];  // the leaf path of countnodes: a blank and the move text per ply
extern int pathlength;   // characters of nodepath in use; 0 before each c
// Prints the move tree to level + 1 plies and the subtree sizes below it;
// returns the nodes listed and counted.
uint32_t dumpmoves(Position &pos, int level, int depth);
