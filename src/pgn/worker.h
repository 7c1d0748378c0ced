// The workers of the parallel scan, threads started when first wanted and
// given pieces of the file one after another, and the merge of what they
// captured into the single scan's output and totals.
//
// A worker takes a piece at its first line as the single scan stands
// there between two games, with that line's and byte's numbers, and counts
// its games and totals from zero, on a checker (reader, position, totals,
// statistics) and message sink of its own. Its output is
// captured as records (see report/capture.h), with a record of the figures
// after each game, for the progress lines, and one of its totals and
// statistics at the end. It scans on past the piece's end until a game ends
// and checks that the next game would begin exactly at the cut
// (pgnnextgameat); a scan that runs past the cut's line, an exception from
// the check, or any other trouble leaves the piece unconfirmed, and the
// merging thread scans it itself.
#pragma once

#include <cstdint>

#include "pgn/piececollection.h"
#include "pgn/stats.h"
#include "report/capture.h"

struct RunOutputs;

struct GameChecker;
struct PieceRing;
class Bell;

struct Piece {
    uint64_t start;         // the piece's first byte
    uint64_t line;          // ... and that line's number
    uint64_t end;           // the cut after it: the next piece's first byte
    uint64_t endline;       // ... and that line's number
    uint64_t need;          // the end of the bytes its scan may read
    int worker;             // the worker on it, -1 when none
    CaptureBuffer records;  // what the worker captured
    int done;               // the worker is through and all it sent is here
};

// Where the merger takes the percentage of a progress line from.
struct MergeSource {
    int sizeknown;
    double size;
    int plain;  // the bytes read count; else the raw position after them
    PieceRing *ring;
    RunOutputs *collecting;  // the outputs the collection report writes, null when none is kept
    MessageSink *sink;       // the merging thread's, which the records are replayed through
    PieceMerge *piece;       // the merge's collection state, while collecting
};

// The workers and the pieces they hold; the parallel scan holds it.
struct WorkerPool;

// Up to size workers, which read ring and check with verbose; path names
// the file in their messages; collecting records what the collection
// report is told (pgn/piececollection.h), and with closes the workers
// close their games themselves (no page is kept); bell is rung when a
// worker is through with a piece. Null when none can be had.
WorkerPool *poolopen(uint32_t size, const PieceRing *ring, const char *path, uint32_t verbose, bool collecting,
                     bool closes, Bell *bell);
// Whether a worker can take one more piece now.
bool poolroom(WorkerPool &pool);
// Gives p to a worker (starting one when fewer than the pool's size run);
// each holds the piece it checks and the next. 0 when given; -1 when no
// worker could be had (p is then done and unconfirmed).
int poolgive(WorkerPool &pool, Piece *p);
// Takes in the pieces the workers are through with: each is done.
void pooltake(WorkerPool &pool);
// Stops the check of p, which is not done, and waits for its worker to let
// it go; p stays not done, for the caller to drop.
void poolcancel(WorkerPool &pool, Piece *p);
// Ends every worker and lets the pool go; safe with null.
void poolclose(WorkerPool *pool);

// Whether a done piece's scan ended exactly at its cut.
bool piececonfirmed(const Piece *p);
// Prints what the piece's worker captured as the single scan would have
// printed it at this point (game numbers and progress lines after the games
// before it), adds its totals and statistics to the file's and, when its
// games set a position up, leaves their final one in c, the merging scan's.
void mergepiece(GameChecker &c, const Piece *p, uint32_t verbose, const MergeSource &source);
