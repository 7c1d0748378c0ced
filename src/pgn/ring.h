// The bytes of a file between its reading and the scans that still need
// them, for the parallel scan: one memory region mapped twice in a row, so
// that any stretch of it reads as one array (a worker's piece, the span a
// cut is looked for in, the bytes before a cut). A thread of its own reads
// (and decompresses) the stream into it ahead of the scans, with the very
// calls the single scan's reader makes, so that for a compressed file the
// raw position after each read (kept here) is the one the single scan's
// progress line would show.
//
// The reading thread writes only past head and the scans read only before
// it, so the bytes need no lock; the counters do. A worker thread reads its
// stretch of bytes and nothing else of the ring.
#pragma once

#include <cstddef>
#include <cstdint>
#include <pthread.h>

struct InStream;

struct PieceRing {
    char *base;  // the region, mapped at base and again at base + size
    size_t size;
    InStream *in;
    int keepraw;  // keep the raw position of each read
    pthread_t thread;
    int reading;  // the thread was started and not yet joined
    int wake[2];  // a pipe the thread writes to when bytes came or it ended
    pthread_mutex_t lock;
    pthread_cond_t room;  // the thread waits on it for room
    // Under the lock: the bytes [tail, head) of the file are held.
    uint64_t tail;
    uint64_t head;
    int finished;   // the stream has given its end or a fault
    int stop;       // the thread is to end
    int waiting;    // the scan waits for bytes: tell it after the next read
    uint64_t told;  // head when the scan was last told
    // Per read while keepraw, from first on, in a circle of capacity:
    // where it ended and the raw position after it.
    uint64_t *ends;
    uint64_t *raws;
    size_t capacity;
    uint64_t first;
    uint64_t count;
};

// Sets up a region of at least size bytes and starts reading in into it;
// keepraw for a compressed file of known size. 0, or -1 when the system
// refuses (nothing is read then).
int ringopen(PieceRing *ring, size_t size, InStream *in, int keepraw);
// Ends the reading and lets the region go.
void ringclose(PieceRing *ring);

inline const char *ringat(const PieceRing *ring, uint64_t offset) { return ring->base + offset % ring->size; }

// What the reading has done so far, seen at one moment.
struct RingState {
    uint64_t head;  // the bytes read end here
    int finished;   // and the stream has ended there
    int full;       // the reading waits for room
};
RingState ringstate(PieceRing *ring);
// Readable when more bytes came or the reading ended; ringwoken empties it.
int ringwakefd(const PieceRing *ring);
void ringwoken(PieceRing *ring);
// Waits until bytes past offset are held or the stream has ended.
void ringwait(PieceRing *ring, uint64_t offset);
// After the stream ended: waits for the reading thread, so that the stream
// is the caller's again.
void ringjoin(PieceRing *ring);
// Lets go of the bytes before offset.
void ringrelease(PieceRing *ring, uint64_t offset);
// Where the read that delivered the byte at offset ended (head when reads
// are not kept): a reader handed the bytes read by read sees the same reads.
uint64_t ringreadend(PieceRing *ring, uint64_t offset);
// The raw position after the read that delivered byte bytes - 1: what the
// stream reported to the single scan when its reader had taken bytes bytes.
uint64_t ringrawpos(PieceRing *ring, uint64_t bytes);
