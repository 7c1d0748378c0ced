// The workers of the parallel scan, forked once and given pieces of the
// file one after another, and the merge of what they captured into the
// single scan's output and totals.
//
// A worker takes a piece at its first line as the single scan stands
// there between two games, with that line's and byte's numbers, and counts
// its games and totals from zero. Its output is captured as records (see
// report/capture.h), with a record of the figures after each game, for the
// progress lines, and one of its totals and statistics at the end. It scans
// on past the piece's end until a game ends and checks that the next game
// would begin exactly at the cut (pgnnextgameat); a scan that runs past the
// cut's line, or any other trouble, leaves the piece unconfirmed, and the
// parent scans it itself.
//
// The workers are forked when first wanted, not per piece: a fork shares
// the parent's memory, and every page the parent then writes (its
// decompressor's window, say) is copied while a child lives.
#pragma once

#include <cstdint>

struct pollfd;

#include "pgn/stats.h"
#include "report/capture.h"

struct PieceRing;

struct Piece {
    uint64_t start;         // the piece's first byte
    uint64_t line;          // ... and that line's number
    uint64_t end;           // the cut after it: the next piece's first byte
    uint64_t endline;       // ... and that line's number
    uint64_t need;          // the end of the bytes its scan may read
    int worker;             // the worker on it, -1 when none
    uint64_t expect;        // bytes of records announced, UINT64_MAX until known
    CaptureBuffer records;  // what the worker sent
    int done;               // the worker is through and all it sent is here
};

// Where the merger takes the percentage of a progress line from.
struct MergeSource {
    int sizeknown;
    double size;
    int plain;  // the bytes read count; else the raw position after them
    PieceRing *ring;
};

// Up to size workers, which read ring and check with verbose.
void poolopen(uint32_t size, const PieceRing *ring, uint32_t verbose);
// Whether a worker can take one more piece now.
bool poolroom();
// Gives p to a worker (forking one when fewer than the pool's size live);
// each holds the piece it checks and the next. 0 when given; -1 when no
// worker could be had (p is then done and unconfirmed).
int poolgive(Piece *p);
// The descriptors to wait on for the workers' results, into fds (room for
// the pool's size); returns how many.
int poolwaits(struct pollfd *fds);
// Takes in what came on them, after a poll of the n poolwaits gave.
void pooltake(const struct pollfd *fds, int n);
// Ends the worker of p; every piece it held is done and unconfirmed.
void poolcancel(Piece *p);
// Ends every worker.
void poolclose();

// Whether a done piece's scan ended exactly at its cut.
bool piececonfirmed(const Piece *p);
// Prints what the piece's worker captured as the single scan would have
// printed it at this point (game numbers and progress lines after the games
// before it) and adds its totals and statistics to the file's.
void mergepiece(const Piece *p, uint32_t verbose, const MergeSource &source);
