// The buffer used in a circle, the thread that reads the stream into it,
// and the table of raw positions per read.
#include "pgn/ring.h"

#include <chrono>
#include <cstring>
#include <new>
#include <system_error>

#include "pgn/bell.h"
#include "pgn/cuts.h"
#include "pgn/reader.h"
#include "report/stop.h"
#include "stream/instream.h"

namespace {

constexpr uint64_t TELLBYTES = 256 * 1024;  // bytes read between two wake-ups of the scan
constexpr size_t READSPERKIB = 1;           // room in the table: a read per KiB of the ring
constexpr size_t READBYTES = PGNBUFSIZE;    // a read of the single scan's reader
// How long a scan waiting for bytes sleeps before it looks at the stop request.
constexpr std::chrono::milliseconds WAITSLICE{50};

// Under the lock: whether the next read has room, in bytes and in the table.
bool full(const PieceRing *r) {
    return r->size - (r->head - r->tail) < READBYTES || (r->keepraw && r->count == r->capacity);
}

uint64_t &endat(PieceRing *r, uint64_t k) { return r->ends[(r->first + k) % r->capacity]; }
uint64_t &rawat(PieceRing *r, uint64_t k) { return r->raws[(r->first + k) % r->capacity]; }

// Under the lock: the first read whose end is at least offset; count when none.
uint64_t findread(PieceRing *r, uint64_t offset) {
    uint64_t low = 0, high = r->count;
    while (low < high) {
        const uint64_t mid = (low + high) / 2;
        if (endat(r, mid) < offset) low = mid + 1;
        else high = mid;
    }
    return low;
}

// The reading thread: a read whenever there is room, until the stream
// ends or fails or it is told to stop.
void readloop(PieceRing *r) {
    char *const base = r->buffer.get();
    for (;;) {
        std::unique_lock<std::mutex> held(r->lock);
        // A scan waiting for bytes must hear of them before this waits.
        if (full(r) && r->head != r->told) {
            r->told = r->head;
            held.unlock();
            r->bell->ring();
            held.lock();
        }
        r->room.wait(held, [r] { return r->stop || !full(r); });
        if (r->stop) return;
        const uint64_t at = r->head;
        held.unlock();

        const size_t place = size_t(at % r->size);
        const long n = streamread(r->in, base + place, READBYTES);
        // What went past the end belongs at the start.
        if (n > 0 && place + size_t(n) > r->size) memcpy(base, base + r->size, place + size_t(n) - r->size);
        const uint64_t raw = streamrawpos(r->in);

        held.lock();
        if (n > 0) {
            r->head += uint64_t(n);
            if (r->keepraw) {
                r->count++;
                endat(r, r->count - 1) = r->head;
                rawat(r, r->count - 1) = raw;
            }
        } else {
            // The caller's next read of the stream repeats its end or fault.
            r->finished = 1;
        }
        const bool wake = r->finished || r->waiting || r->head - r->told >= TELLBYTES;
        if (r->waiting) r->came.notify_all();
        if (wake) {
            r->waiting = 0;
            r->told = r->head;
        }
        const int finished = r->finished;
        held.unlock();
        if (wake) r->bell->ring();
        if (finished) return;
    }
}

}  // namespace

int ringopen(PieceRing *r, size_t size, InStream *in, int keepraw, Bell *bell) {
    ringclose(r);
    r->buffer.reset(new (std::nothrow) char[size + READBYTES]);
    if (!r->buffer) return -1;
    r->size = size;
    r->in = in;
    r->keepraw = keepraw;
    r->bell = bell;
    if (keepraw) {
        r->capacity = size / 1024 * READSPERKIB + 64;
        r->ends.reset(new (std::nothrow) uint64_t[r->capacity]);
        r->raws.reset(new (std::nothrow) uint64_t[r->capacity]);
        if (!r->ends || !r->raws) {
            ringclose(r);
            return -1;
        }
    }
    try {
        r->thread = std::thread(readloop, r);
    } catch (const std::system_error &) {
        ringclose(r);
        return -1;
    }
    return 0;
}

void ringclose(PieceRing *r) {
    if (r->thread.joinable()) {
        {
            std::lock_guard<std::mutex> held(r->lock);
            r->stop = 1;
        }
        r->room.notify_one();
        r->thread.join();
    }
    r->buffer.reset();
    r->ends.reset();
    r->raws.reset();
    r->size = r->capacity = 0;
    r->in = nullptr;
    r->bell = nullptr;
    r->keepraw = r->finished = r->stop = r->waiting = 0;
    r->tail = r->head = r->told = r->first = r->count = 0;
}

PieceRing::~PieceRing() { ringclose(this); }

RingSpan ringspan(const PieceRing *r, uint64_t offset) {
    const size_t place = size_t(offset % r->size);
    return RingSpan{r->buffer.get() + place, r->size - place, r->buffer.get()};
}

void ringcopy(const PieceRing *r, uint64_t offset, char *to, size_t n) {
    ringeach(r, offset, n, [&to](const char *bytes, uint64_t k, uint64_t) {
        memcpy(to, bytes, size_t(k));
        to += k;
    });
}

uint64_t ringlineends(const PieceRing *r, uint64_t offset, size_t n) {
    const RingSpan span = ringspan(r, offset);
    if (n <= span.firstsize) return countlineends(span.first, n);
    // A CR before the wrap and a CR or LF after it are one line end.
    const size_t rest = n - span.firstsize;
    const bool joined = span.first[span.firstsize - 1] == '\r' && (span.second[0] == '\r' || span.second[0] == '\n');
    return countlineends(span.first, span.firstsize) + countlineends(span.second, rest) - (joined ? 1 : 0);
}

RingState ringstate(PieceRing *r) {
    std::lock_guard<std::mutex> held(r->lock);
    return RingState{r->head, r->finished, full(r)};
}

void ringwait(PieceRing *r, uint64_t offset) {
    std::unique_lock<std::mutex> held(r->lock);
    while (r->head <= offset && !r->finished && !stoprequested) {
        r->waiting = 1;
        r->came.wait_for(held, WAITSLICE);
    }
}

void ringjoin(PieceRing *r) {
    if (r->thread.joinable()) r->thread.join();
}

void ringrelease(PieceRing *r, uint64_t offset) {
    {
        std::lock_guard<std::mutex> held(r->lock);
        if (offset > r->head) offset = r->head;
        if (offset <= r->tail) return;
        r->tail = offset;
        while (r->count > 0 && endat(r, 0) <= offset) {
            r->first = (r->first + 1) % r->capacity;
            r->count--;
        }
    }
    r->room.notify_one();
}

uint64_t ringreadend(PieceRing *r, uint64_t offset) {
    std::lock_guard<std::mutex> held(r->lock);
    uint64_t end = r->head;
    if (r->keepraw) {
        const uint64_t k = findread(r, offset + 1);
        if (k < r->count) end = endat(r, k);
    }
    return end;
}

uint64_t ringrawpos(PieceRing *r, uint64_t bytes) {
    std::lock_guard<std::mutex> held(r->lock);
    const uint64_t k = findread(r, bytes);
    return k < r->count ? rawat(r, k) : 0;
}
