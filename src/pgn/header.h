// A game's header: the tags the check reads (FEN, Result, Variant) and the
// set-up of a FEN tag's position.
#pragma once

#include <cstdint>

#include "pgn/game.h"

struct PgnTag;

// What the header's readers return when the game goes on; anything else is
// the result pgngame returns at once.
constexpr int HEADER_GOON = 2;

// Reads a TAG token into the game: a FEN tag sets up its position, a
// Result tag its result, a Variant tag that names a variant other than
// standard chess marks the game as one not checked.
int headertag(GameChecker &c, PgnGame *game, const PgnTag &tag);
// The header ends, or the game is given up in it: what a FEN tag's set-up
// held back is told.
void headerend(GameChecker &c, PgnGame *game);
