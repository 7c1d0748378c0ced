// FEN and EPD: the piece placement, the rest of a record with the EPD
// operations, reading a record from a file, and writing FEN.
#pragma once

#include <cstdint>

#include "position/position.h"

// ---- fenread.cpp
int readfen(const char *path, int report, uint32_t seed);
// The r command; arg is the text behind "r ".
void readfencommand(const char *arg);

// ---- fenwrite.cpp
// The w command; arg is the text behind "w ".
void writefencommand(const char *arg);
