// The position the PGN scan checks its games on: each game is set up and
// replayed on it, and after a scan it holds the last game's final position,
// which the command loop takes over.
#pragma once

#include "position/position.h"

extern thread_local constinit Position scanposition;
