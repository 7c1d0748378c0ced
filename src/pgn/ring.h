// The bytes of a file between its reading and the scans that still need
// them, for the parallel scan: one buffer used in a circle. A thread of its
// own reads (and decompresses) the stream into it ahead of the scans, with
// the very calls the single scan's reader makes, so that for a compressed
// file the raw position after each read (kept here) is the one the single
// scan's progress line would show. A read that passes the buffer's end goes
// on into a spill area behind it and is moved to the start, so the reads
// stay the single scan's.
//
// Readers copy their bytes out (ringcopy) or look at them as a span that
// may wrap (ringspan): the cut finder and the next-game test take such a
// span.
//
// The reading thread writes only past head and the scans read only before
// it, so the bytes need no lock; the counters do. A worker thread reads its
// stretch of bytes and nothing else of the ring.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "pgn/ringspan.h"

struct InStream;
class Bell;

struct PieceRing {
    std::unique_ptr<char[]> buffer;  // size bytes, and a read's worth of spill behind them
    size_t size = 0;
    InStream *in = nullptr;
    int keepraw = 0;  // keep the raw position of each read
    Bell *bell = nullptr;  // rung when bytes came or the stream ended
    std::thread thread;
    std::mutex lock;
    std::condition_variable room;  // the reading thread waits on it for room
    std::condition_variable came;  // a scan waits on it for bytes
    // Under the lock: the bytes [tail, head) of the file are held.
    uint64_t tail = 0;
    uint64_t head = 0;
    int finished = 0;   // the stream has given its end or a fault
    int stop = 0;       // the thread is to end
    int waiting = 0;    // the scan waits for bytes: tell it after the next read
    uint64_t told = 0;  // head when the scan was last told
    // Per read while keepraw, from first on, in a circle of capacity:
    // where it ended and the raw position after it.
    std::unique_ptr<uint64_t[]> ends;
    std::unique_ptr<uint64_t[]> raws;
    size_t capacity = 0;
    uint64_t first = 0;
    uint64_t count = 0;

    ~PieceRing();  // ringclose
};

// Sets up a buffer of size bytes and starts reading in into it; keepraw for
// a compressed file of known size; bell is rung as bytes come. 0, or -1
// when the system refuses (nothing is read then).
int ringopen(PieceRing *ring, size_t size, InStream *in, int keepraw, Bell *bell);
// Ends the reading and lets the buffer go. The reading thread ends after
// its read under way, which a stop request cuts short.
void ringclose(PieceRing *ring);

// The bytes from offset on, up to the ring's size of them.
RingSpan ringspan(const PieceRing *ring, uint64_t offset);
// Copies the n bytes from offset on.
void ringcopy(const PieceRing *ring, uint64_t offset, char *to, size_t n);
// Hands the n bytes from offset on to take in one or two stretches:
// take(bytes, length, end), end the offset after them.
template <typename Take>
void ringeach(const PieceRing *ring, uint64_t offset, uint64_t n, Take take) {
    while (n > 0) {
        const RingSpan span = ringspan(ring, offset);
        const uint64_t k = n < span.firstsize ? n : span.firstsize;
        take(span.first, k, offset + k);
        offset += k;
        n -= k;
    }
}
// The line ends in the n bytes from offset on, which starts a line
// (countlineends across the wrap).
uint64_t ringlineends(const PieceRing *ring, uint64_t offset, size_t n);

// What the reading has done so far, seen at one moment.
struct RingState {
    uint64_t head;  // the bytes read end here
    int finished;   // and the stream has ended there
    int full;       // the reading waits for room
};
RingState ringstate(PieceRing *ring);
// Waits until bytes past offset are held or the stream has ended, or a stop
// is requested.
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
