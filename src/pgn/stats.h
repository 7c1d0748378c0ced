// The check's tallies: the totals of the file being scanned and the run's
// statistics, the two per-position services that feed them (legal counts,
// the classification of a played move), and their report.
#pragma once

#include <cstdint>

#include "position/position.h"

constexpr int PGNHISTSIZE = 1024;   // game lengths 0..1023, the last for all longer

// Totals of the file being scanned; reset by scanpgn. Game numbers are games + 1.
struct PgnTotals {
    uint32_t games;
    uint32_t totalmoves;
    uint32_t maxmoves, maxmovesgame, maxmovesline;
    uint32_t legalmoves;
    uint32_t positions;
    uint32_t maxlegal, maxlegalmove, maxlegalgame, maxlegalline;
};
extern PgnTotals pgntotals;

// Statistics of the whole run: never reset, they add up over every file.
struct PgnStats {
    uint32_t pawnmoves, knightmoves, bishopmoves, rookmoves, queenmoves, kingmoves;
    uint32_t checkmoves, matemoves, stalematemoves;
    uint32_t hitmoves, epmoves, pawntwomoves;
    uint32_t shortcastlings, longcastlings;
    uint32_t promqueen, promrook, prombishop, promknight;
    uint32_t whitewon, drawn, blackwon, unknownresult, illegalresult, conflicting;
    uint32_t whitemated, whitestalemated, blackmated, blackstalemated;
    uint32_t histogram[PGNHISTSIZE];  // games by ply count
};
extern PgnStats pgnstats;

// Counts the legal moves of the current position into the totals (bit 2).
int countlegal(uint32_t ply);
// Tallies the move just played; legal is the count after it (bit 64).
void movestats(Move move, int legal);
// Prints the run's statistics and the game-length histogram through the sink.
void printstats();
