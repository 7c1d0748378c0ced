// Placeholder until the PGN scan lands.
#include "pgn/pgn.h"
int scanpgn(const char *, uint32_t, uint32_t) { return 0; }
void scanpgncommand(const char *) {}
