// Placeholder until the best-move search lands.
#include "search/search.h"
void bestcommand() {}
void findbestcommand(const char *) {}
