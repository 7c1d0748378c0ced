// The descriptor under an input stream: opening it and each read(2), with
// every wait cut into short slices so that a stop request (Ctrl-C) ends it.
// A FIFO with no writer, a pipe that never writes, a terminal and a slow
// device wait in poll(2), never in open(2) or read(2), which a signal
// handler installed with SA_RESTART would not interrupt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// What the open found: a regular file has a known size.
struct RawFile {
    int fd;
    bool regular;
    uint64_t size;  // 0 unless regular
};

// Opens path read-only. A FIFO opens at once, without waiting for its
// writer; its first read waits for one as open(2) would have. 0, or -1
// with errno set.
int rawopen(const char *path, RawFile *file);

// One read(2) of up to n bytes into buffer: the count, 0 at the end, or -1
// with errno set, EINTR meaning that a stop was requested before any byte
// came. A regular file is read at once; anything else is waited for first.
ssize_t rawread(int fd, bool regular, char *buffer, size_t n);
