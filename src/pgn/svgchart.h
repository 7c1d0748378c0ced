// The game-length histogram as an inline SVG bar chart: a bar for each
// number of plies (or for each run of a few when the games are long), its
// exact count in the bar's tooltip, and the axes labelled.
#pragma once

#include <cstdint>
#include <string>

// Appends the chart of counts[0..size) to out; counts[size - 1] holds all
// games of that length or longer.
void svghistogram(std::string &out, const uint64_t *counts, int size);
