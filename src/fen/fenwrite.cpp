// Placeholder until the FEN writer lands.
#include "fen/fen.h"
void writefencommand(const char *) {}
