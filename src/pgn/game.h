// The game parser: one game's header and move text read and replayed.
#pragma once

#include <cstdint>

#include "pgn/events.h"
#include "position/position.h"

struct GameChecker;

constexpr int RESULTTEXTSIZE = 32;  // a Result tag value keeps at most 31 characters
constexpr int FENTEXTSIZE = 512;    // a FEN tag value has at most 511 characters
constexpr int ECHOWIDTH = 79;       // echo lines of bit 1 are at most this wide
constexpr int VARIANTSIZE = 64;     // a Variant tag's value kept, cut to fit
constexpr int MAXVARIATIONS = 64;   // variations nested deeper are passed over unchecked

// A line of play being followed inside a variation: the moves made in it,
// which its end takes back, and the move of the line above that it stands
// for, made again then.
struct PgnLine {
    Move replaced;  // 0 when the variation stood before any move of its line
    Move last;      // the last move made in this line, 0 for none
    uint32_t made;
    uint64_t startline;
};

// What the game parser knows about the one game it is reading.
struct PgnGame {
    int tagsseen;
    int fenseen;
    int resulttagseen;
    int tagresult;                    // result code of the Result tag, 0 when none
    char resulttext[RESULTTEXTSIZE];  // the Result tag's value as written
    char fentext[FENTEXTSIZE];
    uint32_t plies;  // moves played in this game (at most the history)
    int legal;       // legal moves in the current position (bit 2)
    Move lastmove;
    uint32_t verbose;
    PgnEvents *events;          // the consumers of what the check reads
    char variant[VARIANTSIZE];  // the variant a Variant tag names, when not chess
    int chess960;               // a Variant tag names Chess960: a FEN tag read after it castles by its rules
    int fenheld;                // castling rights the FEN tag's set-up dropped, not told yet (bit colour * 2 + side)
    uint64_t fenline, fenbytes; // where the FEN tag was read, for its messages told later
    int32_t numbershift;        // the text's move numbers less ours, after the one report
    int numberwarned;           // a move number that does not fit was reported
    int depth;                  // variations open
    PgnLine lines[MAXVARIATIONS + 1];  // lines[1..depth]
};

// Reads and replays one game: 0 a game was read or given up (count it), 1
// end of file, 100 nothing that counts as a game, -1 the input failed
// (reported). No fault of the text ends the scan. What it reads goes to
// events as it goes.
int pgngame(GameChecker &c, uint32_t verbose, PgnEvents &events);
