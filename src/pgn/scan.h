// The file scan: one PGN file checked game after game, with progress lines
// and the file's totals.
#pragma once

#include <cstdint>

// 0 when the whole file was read, 1 when the scan failed (reported).
int scanpgn(const char *path, uint32_t verbose, uint32_t seed);
