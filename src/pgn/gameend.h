// The end of a game: the end token against the Result tag, the result
// against the board, and the report and skip of a game that cannot be
// followed.
#pragma once

#include "pgn/game.h"

constexpr int STARTLEGAL = 20;  // legal moves of the start position

// Result codes of Result tags, end tokens and games.
constexpr int RESULT_NONE = 0;
constexpr int RESULT_WHITE = 1;
constexpr int RESULT_DRAW = 2;
constexpr int RESULT_BLACK = 3;
constexpr int RESULT_UNKNOWN = 4;  // '*'
constexpr int RESULT_QUERY = 5;    // '?'; as a final result: conflicting
constexpr int RESULT_HALF = 6;     // "1/2", taken as a draw after a warning

int pgnresult(const char *text);
// Reads the end token, checks and tallies the result: 0, 100 or -1.
int pgnend(GameChecker &c, PgnGame *game);
// Reports "Error in move ..." and returns -1: the game cannot be followed.
int pgnfatal(GameChecker &c, const PgnGame *game);
// The game cannot be followed: skip to the next line that begins with a tag
// (0), the end of the file (1), or an input failure (-1, reported). After a
// fault in the header the skip passes the header's other tags first.
int pgnskipgame(GameChecker &c, const PgnGame *game, int inheader);
