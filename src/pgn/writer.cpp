// Placeholder until the PGN writer lands.
#include "pgn/pgn.h"
int printpgn() { return 0; }
int isstartpos() { return 0; }
