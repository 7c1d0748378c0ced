// Placeholder until the counters land.
#include "search/search.h"
TimeStamp starttime;
int progressshown;
uint64_t nnodes, enodes, qnodes, termnodes, illnodes, totmoves;
uint32_t qmax;
uint32_t whitewins, blackwins, stalew, staleb, countsdone;
uint32_t Nodeloss, Termloss, Illoss;
uint32_t Whitewinloss, Blackwinloss, stalelossw, stalelossb;
uint64_t sumnnodes, sumenodes, sumtermnodes, sumillnodes;
uint32_t sumwwin, sumbwin, sumstalew, sumstaleb;
TimeStamp readclock() { return TimeStamp{0, 0}; }
void setclocksource(TimeStamp (*)()) {}
const char *numstr(uint64_t) { return "0"; }
void printnum(uint64_t) {}
void showprogress() {}
