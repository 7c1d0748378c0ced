// The verbose bits of the PGN check (the -v option and the R command).
#pragma once

#include <cstdint>

// Verbose bits of the PGN check (the -v option and the R command).
constexpr uint32_t VERBOSE_ECHO = 1;      // print each game in the tool's notation
constexpr uint32_t VERBOSE_LEGAL = 2;     // count legal moves, recognise mate and stalemate
constexpr uint32_t VERBOSE_PROGRESS = 4;  // progress lines every 512 games
constexpr uint32_t VERBOSE_WARNALL = 8;   // missing results, results against the board
constexpr uint32_t VERBOSE_CHECK = 16;    // compare each move as written with our text
constexpr uint32_t VERBOSE_STAR = 32;     // warn on a '*' game
constexpr uint32_t VERBOSE_STATS = 64;    // move statistics and the histogram (implies 2)
