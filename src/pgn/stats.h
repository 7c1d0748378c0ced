// The check's tallies: the totals of the file being scanned and the run's
// statistics, the two per-position services that feed them (legal counts,
// the classification of a played move), and their report.
#pragma once

#include <cstdint>

#include "pgn/events.h"
#include "position/position.h"

struct GameChecker;
struct MessageSink;

constexpr int PGNHISTSIZE = 1024;  // game lengths 0..1023, the last for all longer

// Totals of the file being scanned, a checker's; reset by scanpgn. Game numbers are
// games + 1. Every counter that grows with the input has 64 bits.
struct PgnTotals {
    uint64_t games;
    uint64_t totalmoves;
    uint64_t maxmoves, maxmovesgame, maxmovesline;
    uint64_t legalmoves;
    uint64_t positions;
    uint64_t maxlegal, maxlegalmove, maxlegalgame, maxlegalline;
    uint64_t messages;  // messages the games drew (warnings, faults, skips)
};

// Statistics of the whole run, the run's checker's: never reset, they add
// up over every file (a worker's add up over its piece).
struct PgnStats {
    uint64_t pawnmoves, knightmoves, bishopmoves, rookmoves, queenmoves, kingmoves;
    uint64_t checkmoves, matemoves, stalematemoves;
    uint64_t hitmoves, epmoves, pawntwomoves;
    uint64_t shortcastlings, longcastlings;
    uint64_t promqueen, promrook, prombishop, promknight;
    uint64_t whitewon, drawn, blackwon, unknownresult, illegalresult, conflicting;
    uint64_t whitemated, whitestalemated, blackmated, blackstalemated;
    uint64_t histogram[PGNHISTSIZE];  // games by ply count
};

// Counts the legal moves of the checker's position into the totals (bit 2).
int countlegal(GameChecker &c, uint32_t ply);
// Tallies the move just played, which left the position after; legal is
// the count there (bit 64).
void movestats(const Position &after, PgnStats &stats, Move move, int legal);

// The statistics as a consumer of the game checker's events: results,
// mates and stalemates, game lengths, and with moves (bit 64) each move.
struct PgnTally final : PgnEvents {
    PgnStats &stats;
    bool moves;
    PgnTally(PgnStats &into, bool permove) : stats(into), moves(permove) { wantsmoves = permove; }
    void counted(const Position &after, Move move, int legal) override;
    void boardend(int side, bool mated) override;
    void gameend(int result, uint32_t plies) override;
};
// Prints the run's statistics and the game-length histogram through the sink.
void printstats(MessageSink &sink, const PgnStats &stats);
