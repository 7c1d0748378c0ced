// The bytes of a file between its reading and the scans that still need
// them, for the parallel scan: one shared memory region that forked workers
// inherit, mapped twice in a row so that any stretch of it reads as one
// array. The stream is read into it with the very calls the single scan's
// reader makes, so that for a compressed file the raw position after each
// read (kept here) is the one the single scan's progress line would show.
#pragma once

#include <cstddef>
#include <cstdint>

struct InStream;

struct PieceRing {
    char *base;         // the region, mapped at base and again at base + size
    size_t size;
    uint64_t tail;      // the bytes [tail, head) of the file are held
    uint64_t head;
    int finished;       // the stream has given its end or a fault
    // Per read while keepraw: where it ended and the raw position after it.
    int keepraw;
    uint64_t *ends;
    uint64_t *raws;
    size_t first;       // the oldest entry still held
    size_t count;       // entries from first on
    size_t capacity;
};

// Sets up a region of at least size bytes; keepraw for a compressed file of
// known size. 0, or -1 when the system refuses (nothing is held then).
int ringopen(PieceRing *ring, size_t size, int keepraw);
void ringclose(PieceRing *ring);

inline const char *ringat(const PieceRing *ring, uint64_t offset) { return ring->base + offset % ring->size; }
inline uint64_t ringroom(const PieceRing *ring) { return ring->size - (ring->head - ring->tail); }

// One read of the stream into the free end (ringroom must be at least
// PGNBUFSIZE). 1 with bytes added; 0 when the stream ended or failed there,
// which sets finished: the caller's next read of the stream repeats it.
int ringread(PieceRing *ring, InStream *in);
// Lets go of the bytes before offset.
void ringrelease(PieceRing *ring, uint64_t offset);
// Where the read that delivered the byte at offset ended (head when reads
// are not kept): a reader handed the bytes read by read sees the same reads.
uint64_t ringreadend(const PieceRing *ring, uint64_t offset);
// The raw position after the read that delivered byte bytes - 1: what the
// stream reported to the single scan when its reader had taken bytes bytes.
uint64_t ringrawpos(const PieceRing *ring, uint64_t bytes);
