// The calls that differ from one system to the next, in one place: the
// processors this process may run on, large zeroed memory blocks that the
// system may back with huge pages, and a C stream whose writes go to a
// function. Each has a portable fallback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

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
// A table's memory: hugeblock's, else ordinary memory cleared at once;
// *huge tells which, for freezeroedblock. Ends the process when neither is
// had: the tables are made at start-up and nothing works without them.
void *zeroedblock(size_t size, size_t align, bool *huge);
void freezeroedblock(void *block, size_t size, bool huge);

// Where the bytes of a writerstream go: write takes all size bytes at data
// (it reports a failure itself), with context its own.
struct StreamWriter {
    void (*write)(void *context, const char *data, size_t size);
    void *context;
};
// A stream for writing whose every write, as its buffer empties, goes to
// writer (which outlives it); nullptr where the C library makes no such
// stream, and the caller keeps a plain one.
FILE *writerstream(StreamWriter *writer);
