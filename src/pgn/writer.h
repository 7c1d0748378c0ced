// The PGN writer: the game played so far printed as PGN (command p).
#pragma once

// Prints the game from its start (a FEN tag when it did not start from the
// start position); 0 printed, non-zero refused.
int printpgn();
// Whether the position before the first history entry is the start position.
int isstartpos();
