// The double mapping of one memory file, the thread that reads the stream
// into it, and the table of raw positions per read.
#include "pgn/ring.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include "pgn/reader.h"
#include "report/stop.h"
#include "stream/instream.h"

namespace {

constexpr uint64_t TELLBYTES = 256 * 1024;  // bytes read between two wake-ups of the scan
constexpr size_t READSPERKIB = 1;           // room in the table: a read per KiB of the ring

// Under the lock: whether the next read has room, in bytes and in the table.
bool full(const PieceRing *r) {
    return r->size - (r->head - r->tail) < PGNBUFSIZE || (r->keepraw && r->count == r->capacity);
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

void tell(PieceRing *r) {
    const char c = 0;
    // A full pipe has told already.
    if (write(r->wake[1], &c, 1) < 0 && errno != EAGAIN) return;
}

// The reading thread: a read whenever there is room, until the stream
// ends or fails or it is told to stop. Only inside the read may it be
// cancelled, which ringclose does when the stream would keep it waiting.
void *readloop(void *arg) {
    PieceRing *r = static_cast<PieceRing *>(arg);
    // Ctrl-C goes to the scan's thread, whose waits it must break.
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    for (;;) {
        pthread_mutex_lock(&r->lock);
        // A scan waiting for bytes must hear of them before this waits.
        const bool filled = full(r) && r->head != r->told;
        if (filled) r->told = r->head;
        pthread_mutex_unlock(&r->lock);
        if (filled) tell(r);
        pthread_mutex_lock(&r->lock);
        while (!r->stop && full(r)) pthread_cond_wait(&r->room, &r->lock);
        if (r->stop) {
            pthread_mutex_unlock(&r->lock);
            return nullptr;
        }
        const uint64_t at = r->head;
        pthread_mutex_unlock(&r->lock);

        pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
        const long n = streamread(r->in, r->base + at % r->size, PGNBUFSIZE);
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
        const uint64_t raw = streamrawpos(r->in);

        pthread_mutex_lock(&r->lock);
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
        if (wake) {
            r->waiting = 0;
            r->told = r->head;
        }
        const int finished = r->finished;
        pthread_mutex_unlock(&r->lock);
        if (wake) tell(r);
        if (finished) return nullptr;
    }
}

}  // namespace

int ringopen(PieceRing *r, size_t size, InStream *in, int keepraw) {
    *r = PieceRing{};
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    size = (size + page - 1) / page * page;
    // A POSIX shared memory object with a name of this process's own, gone
    // from the name space at once: only the two mappings below hold it.
    static std::atomic<unsigned> made{0};
    char name[64];
    snprintf(name, sizeof name, "/chesscheck-ring-%ld-%u", long(getpid()), made++);
    const int fd = shm_open(name, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return -1;
    shm_unlink(name);
    if (ftruncate(fd, off_t(size)) != 0) {
        close(fd);
        return -1;
    }
    // Reserve twice the size, then lay the file over both halves.
    void *area = mmap(nullptr, 2 * size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) {
        close(fd);
        return -1;
    }
    char *base = static_cast<char *>(area);
    const bool mapped = mmap(base, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0) == base &&
                        mmap(base + size, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0) == base + size;
    close(fd);
    if (!mapped) {
        munmap(area, 2 * size);
        return -1;
    }
    r->base = base;
    r->size = size;
    pthread_mutex_init(&r->lock, nullptr);
    pthread_cond_init(&r->room, nullptr);
    r->in = in;
    r->keepraw = keepraw;
    r->wake[0] = r->wake[1] = -1;
    if (keepraw) {
        r->capacity = size / 1024 * READSPERKIB + 64;
        r->ends = static_cast<uint64_t *>(malloc(r->capacity * sizeof *r->ends));
        r->raws = static_cast<uint64_t *>(malloc(r->capacity * sizeof *r->raws));
    }
    if ((keepraw && (r->ends == nullptr || r->raws == nullptr)) || pipe2(r->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        ringclose(r);
        return -1;
    }
    if (pthread_create(&r->thread, nullptr, readloop, r) != 0) {
        ringclose(r);
        return -1;
    }
    r->reading = 1;
    return 0;
}

void ringclose(PieceRing *r) {
    if (r->reading) {
        pthread_mutex_lock(&r->lock);
        r->stop = 1;
        const int finished = r->finished;
        pthread_cond_signal(&r->room);
        pthread_mutex_unlock(&r->lock);
        // A pipe may keep the read waiting for its writer.
        if (!finished) pthread_cancel(r->thread);
        pthread_join(r->thread, nullptr);
        r->reading = 0;
    }
    if (r->base != nullptr) {
        pthread_mutex_destroy(&r->lock);
        pthread_cond_destroy(&r->room);
        munmap(r->base, 2 * r->size);
    }
    if (r->wake[0] >= 0) close(r->wake[0]);
    if (r->wake[1] >= 0) close(r->wake[1]);
    free(r->ends);
    free(r->raws);
    *r = PieceRing{};
    r->wake[0] = r->wake[1] = -1;
}

RingState ringstate(PieceRing *r) {
    pthread_mutex_lock(&r->lock);
    const RingState state{r->head, r->finished, full(r)};
    pthread_mutex_unlock(&r->lock);
    return state;
}

int ringwakefd(const PieceRing *r) { return r->wake[0]; }

void ringwoken(PieceRing *r) {
    char drain[64];
    while (read(r->wake[0], drain, sizeof drain) > 0) {
    }
}

void ringwait(PieceRing *r, uint64_t offset) {
    for (;;) {
        pthread_mutex_lock(&r->lock);
        const bool there = r->head > offset || r->finished;
        if (!there) r->waiting = 1;
        pthread_mutex_unlock(&r->lock);
        if (there) return;
        struct pollfd p = {r->wake[0], POLLIN, 0};
        poll(&p, 1, -1);
        ringwoken(r);
        // Ctrl-C breaks the poll (the reading thread never takes it).
        if (stoprequested) return;
    }
}

void ringjoin(PieceRing *r) {
    if (!r->reading) return;
    pthread_join(r->thread, nullptr);
    r->reading = 0;
}

void ringrelease(PieceRing *r, uint64_t offset) {
    pthread_mutex_lock(&r->lock);
    if (offset > r->head) offset = r->head;
    if (offset > r->tail) {
        r->tail = offset;
        while (r->count > 0 && endat(r, 0) <= offset) {
            r->first = (r->first + 1) % r->capacity;
            r->count--;
        }
        pthread_cond_signal(&r->room);
    }
    pthread_mutex_unlock(&r->lock);
}

uint64_t ringreadend(PieceRing *r, uint64_t offset) {
    pthread_mutex_lock(&r->lock);
    uint64_t end = r->head;
    if (r->keepraw) {
        const uint64_t k = findread(r, offset + 1);
        if (k < r->count) end = endat(r, k);
    }
    pthread_mutex_unlock(&r->lock);
    return end;
}

uint64_t ringrawpos(PieceRing *r, uint64_t bytes) {
    pthread_mutex_lock(&r->lock);
    const uint64_t k = findread(r, bytes);
    const uint64_t raw = k < r->count ? rawat(r, k) : 0;
    pthread_mutex_unlock(&r->lock);
    return raw;
}
