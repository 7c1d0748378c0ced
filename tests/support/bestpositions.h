// The positions the best-move tests of the search and of the commands b and
// g set up.
#pragma once

inline const char *const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
inline const char *const ENDGAME = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";  // third of the perft suite
inline const char *const MATEIN1 = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";          // Ra8 mates, nothing else does
inline const char *const MATEIN2 = "k7/8/2K5/8/8/8/8/7R w - - 0 1";              // no mate in one
inline const char *const STALEMATE = "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1";
inline const char *const CHECKMATE = "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1";
