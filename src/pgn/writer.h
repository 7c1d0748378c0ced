// The PGN writer: the game played so far printed as PGN (command p).
#pragma once

#include "position/position.h"

// Prints the game that led to the position from its start (a FEN tag when
// it did not start from the start position); 0 printed, non-zero refused
// (the checker's findings through the sink).
int printpgn(MessageSink &sink, const Position &game);
// Whether the position (with an empty history) is the start position.
int isstartpos(const Position &pos);
