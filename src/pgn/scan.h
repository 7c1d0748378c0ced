// The file scan: one PGN file checked game after game, with progress lines
// and the file's totals.
#pragma once

#include <cstdint>

struct GameChecker;
struct InStream;
struct RunOutputs;

// The scan runs on the checker given: its reader, position, totals and
// statistics. 0 when the whole file was read (whatever its games' faults), 1 when it
// could not be opened, read or decompressed (reported), SCANSTOPPED when a
// stop was requested (checked between games and in every wait and read of
// the stream; nothing more is printed).
constexpr int SCANSTOPPED = 2;
// The threads a scan checks on (-j; 1: the single scan) and the bytes of a
// piece of the parallel scan (0: the default).
struct ScanThreads {
    uint32_t jobs = 1;
    uint64_t piecebytes = 0;
};
int scanpgn(GameChecker &c, const char *path, uint32_t verbose, RunOutputs *outputs = nullptr, ScanThreads threads = {});
// The same on a stream already open (perhaps with its head peeked at), read
// from its first byte; the stream is closed at the end.
int scanpgnstream(GameChecker &c, InStream *in, const char *path, uint32_t verbose, RunOutputs *outputs = nullptr,
                  ScanThreads threads = {});
// A write failed (the run ends): the collection report of a file that c is
// scanning is finished with what as its summary's error, its split with the
// whole games read so far.
void scanoutputfailed(GameChecker &c, const char *what);
