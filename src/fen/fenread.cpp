// Placeholder until the FEN reader lands.
#include "fen/fen.h"
int readfen(const char *, int, uint32_t) { return 1; }
void readfencommand(const char *) {}
