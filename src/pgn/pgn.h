// PGN: the line reader, the algebraic move parser, the game parser, game end
// with results and statistics, the file scan, and the PGN writer.
#pragma once

#include <cstdint>

#include "position/position.h"

// ---- moveparser.cpp
int parsemove(const char *text, unsigned *index);

// ---- scan.cpp
int scanpgn(const char *path, uint32_t verbose, uint32_t seed);
// The R command; arg is the text behind "R ".
void scanpgncommand(const char *arg);

// ---- writer.cpp
int printpgn();
int isstartpos();
