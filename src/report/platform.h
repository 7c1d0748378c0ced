// The calls that differ from one system to the next, in one place: the
// processors this process may run on, and large zeroed memory blocks that
// the system may back with huge pages. Each has a portable fallback.
#pragma once

#include <cstddef>
#include <cstdint>

// The processors this process may run on (its affinity where the system
// tells it, else the processors online, else the standard library's guess),
// at least 1.
uint32_t availablecores();

// A zeroed block of size bytes aligned to align (a power of two, at most
// 2 MiB), asked for as huge pages where the system has them; untouched
// pages cost nothing where the system maps lazily. nullptr when none is had.
void *hugeblock(size_t size, size_t align);
// Returns a block of hugeblock with the size it was asked with.
void freehugeblock(void *block, size_t size);
