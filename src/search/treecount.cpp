// Placeholder until tree counting lands.
#include "search/search.h"
void treecountcommand(const char *) {}
void nodecountcommand(const char *) {}
void dumpmovescommand(const char *) {}
