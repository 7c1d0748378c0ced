// A chess board drawn as inline SVG from a FEN record: the squares with
// their coordinates, the pieces as Unicode glyphs, the last move's two
// squares marked and the side to move shown beside the board. The drawing
// holds no text from outside: only the record's piece letters choose what
// is drawn, so it needs no escaping.
#pragma once

#include <string>

// Appends the board of the FEN record fen (its placement and side fields
// are read) to out; lastmove is an origin and target such as "e2e4", or
// empty for none.
void svgboard(std::string &out, const std::string &fen, const std::string &lastmove);
