// One piece of a file checked by a forked worker, and the merge of what it
// captured into the single scan's output and totals.
//
// A worker starts at its piece's first line as the single scan stands
// there between two games, with that line's and byte's numbers, and counts
// its games and totals from zero. Its output is captured as records (see
// report/capture.h), with a record of the figures after each game, for the
// progress lines, and one of its totals and statistics at the end. It scans
// on past the piece's end until its next game ends and checks that the
// next game would begin exactly at the cut (pgnnextgameat); a scan that
// runs past the cut's line, or any other trouble, leaves the piece
// unconfirmed, and the parent scans it itself.
#pragma once

#include <cstdint>
#include <sys/types.h>

#include "pgn/stats.h"
#include "report/capture.h"

struct PieceRing;

struct Piece {
    uint64_t start;          // the piece's first byte
    uint64_t line;           // ... and that line's number
    uint64_t end;            // the cut after it: the next piece's first byte
    uint64_t endline;        // ... and that line's number
    uint64_t need;           // the end of the bytes its scan may read
    pid_t pid;               // the worker, 0 when none runs
    int fd;                  // the read end of its pipe, -1 when closed
    CaptureBuffer records;   // what the worker sent
    int done;                // the worker has ended and all it sent is here
};

// Where the merger takes the percentage of a progress line from.
struct MergeSource {
    int sizeknown;
    double size;
    int plain;               // the bytes read count; else the raw position after them
    const PieceRing *ring;
};

// Forks the worker of piece p, which reads the ring. 0, or -1 when none
// could be started.
int startworker(Piece *p, const PieceRing *ring, uint32_t verbose, uint32_t seed);
// Takes in what the worker's pipe holds: 1 while more may come, 0 when it
// has ended (reaped; done set).
int readworker(Piece *p);
// Ends a worker whose piece is no longer wanted.
void stopworker(Piece *p);
// Whether a done piece's scan ended exactly at its cut.
bool piececonfirmed(const Piece *p);
// Prints what the piece's worker captured as the single scan would have
// printed it at this point (game numbers and progress lines after the games
// before it) and adds its totals and statistics to the file's.
void mergepiece(const Piece *p, uint32_t verbose, const MergeSource &source);
