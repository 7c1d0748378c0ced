// The PGN scan of one file spread over worker threads (-j), printing byte
// for byte what the single scan prints.
//
// A thread of its own reads the file once, into a ring (pgn/ring.h), and
// decompresses it, ahead of the scans. The main thread scans the first game
// itself, then cuts the bytes after it into pieces of about 1 MiB at
// proposed game starts (pgn/cuts.h) and gives them to at most the given
// number of worker threads, each of which checks its piece with a checker
// state of its own into a captured record list (pgn/worker.h). The records
// are merged in the file's order: game numbers, progress lines, totals,
// statistics and the collection report's files come out as the single scan
// has them at that point.
//
// Where a cut does not hold (after its last game, the piece's worker would
// not begin the next one exactly at the cut) or the worker's check threw,
// the main thread scans on from that piece's start itself, until the next
// game begins exactly at a later piece's start (the pieces before that one
// are dropped) or, past all pieces, at a newly proposed cut, where the
// cutting begins again. The rest of the file after the last cut is always
// scanned here, so the scan position ends as the single scan leaves it, for
// the command loop. A read or decompression fault is met by the main
// thread's reader where the single scan's meets it, with the same messages.
#pragma once

#include <cstddef>
#include <cstdint>

struct GameChecker;
struct InStream;
struct RunOutputs;
struct ParallelScan;

// Sets the ring up for in and makes it the source of c's reader (after
// pgnreset): the scan's priming then reads through it, and the run that
// follows scans and merges on c. piecebytes 0 takes the default; the
// workers check with verbose; outputs, when not null, are what the merged
// pieces feed (the collection report). The scan under way, which the
// caller holds; null when the system refuses: the single scan goes on.
ParallelScan *parallelopen(GameChecker &c, InStream *in, uint32_t jobs, uint64_t piecebytes, uint32_t verbose,
                           RunOutputs *outputs);
// The game loop of the scan, after the priming and the "Scanning" line:
// 0 at the end of the file, -1 when the input failed (reported).
int parallelrun(ParallelScan *scan);
// Ends the workers left, lets the ring go and gives the reader its own
// source back; safe with null.
void parallelclose(ParallelScan *scan);
