// --divide: the tree count split by the root moves, printed as engine
// developers compare it with their own engine's perft.
#pragma once

#include "frontend/session.h"

#include <cstdint>

// Prints "<move>: <count>" for every legal move of the current position in
// coordinate notation (e2e4, e7e8q, e1g1), the leaves below it to plies
// plies counted from the root; then a blank line and "Nodes searched: <n>".
// 0 printed, 1 refused (no room on the history for the count; reported).
int dividecommand(Session &s, uint32_t plies);
