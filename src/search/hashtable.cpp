// Placeholder until the transposition table lands.
#include "search/search.h"
void hashinfo() {}
