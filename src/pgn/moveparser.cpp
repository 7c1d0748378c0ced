// Placeholder until the move parser lands.
#include "pgn/pgn.h"
int parsemove(const char *, unsigned *) { return 1; }
