// The game parser: one game's header and move text read and replayed.
#pragma once

#include <cstdint>

#include "position/position.h"

constexpr int RESULTTEXTSIZE = 32;  // a Result tag value keeps at most 31 characters
constexpr int FENTEXTSIZE = 512;    // a FEN tag value has at most 511 characters
constexpr int ECHOWIDTH = 79;       // echo lines of bit 1 are at most this wide

// What the game parser knows about the one game it is reading.
struct PgnGame {
    int tagsseen;
    int fenseen;
    int resulttagseen;
    int tagresult;                    // result code of the Result tag, 0 when none
    char resulttext[RESULTTEXTSIZE];  // the Result tag's value as written
    char fentext[FENTEXTSIZE];
    uint32_t plies;  // moves played in this game (at most the history)
    int column;      // length of the current echo line
    int legal;       // legal moves in the current position (bit 2)
    Move lastmove;
    uint32_t verbose;
};

// Told where the game being read starts (its first tag, or its first move),
// and each tag as read, when set: the collection report listens here.
extern void (*pgnstarthook)(uint64_t line, uint64_t byte, uint64_t linebyte);
extern void (*pgntaghook)(const char *token);

// Reads and replays one game: 0 a game was read or given up (count it), 1
// end of file, 100 nothing that counts as a game, -1 the input failed
// (reported). No fault of the text ends the scan.
int pgngame(uint32_t verbose, uint32_t seed);
// The game cannot be followed: skip to the next line that begins with a tag
// (0), the end of the file (1), or an input failure (-1, reported). After a
// fault in the header the skip passes the header's other tags first.
int pgnskipgame(const PgnGame *game, int inheader);
