// Placeholder until the mate search lands.
#include "search/search.h"
void matecommand(const char *) {}
void avoidmatecommand(const char *) {}
