// The double mapping of one memory file, the reads into it and the table
// of raw positions per read.
#include "pgn/ring.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "pgn/reader.h"
#include "stream/instream.h"

namespace {

// The first read entry whose end is at least offset; count when none.
size_t findread(const PieceRing *r, uint64_t offset) {
    size_t low = 0, high = r->count;
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (r->ends[r->first + mid] < offset) low = mid + 1;
        else high = mid;
    }
    return low;
}

bool addread(PieceRing *r, uint64_t end, uint64_t raw) {
    if (r->first + r->count == r->capacity) {
        if (r->first > 0) {
            memmove(r->ends, r->ends + r->first, r->count * sizeof *r->ends);
            memmove(r->raws, r->raws + r->first, r->count * sizeof *r->raws);
            r->first = 0;
        }
        if (r->count == r->capacity) {
            const size_t capacity = r->capacity == 0 ? 1024 : 2 * r->capacity;
            uint64_t *ends = static_cast<uint64_t *>(realloc(r->ends, capacity * sizeof *ends));
            if (ends == nullptr) return false;
            r->ends = ends;
            uint64_t *raws = static_cast<uint64_t *>(realloc(r->raws, capacity * sizeof *raws));
            if (raws == nullptr) return false;
            r->raws = raws;
            r->capacity = capacity;
        }
    }
    r->ends[r->first + r->count] = end;
    r->raws[r->first + r->count] = raw;
    r->count++;
    return true;
}

}  // namespace

int ringopen(PieceRing *r, size_t size, int keepraw) {
    *r = PieceRing{};
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    size = (size + page - 1) / page * page;
    const int fd = memfd_create("chesscheck-pieces", MFD_CLOEXEC);
    if (fd < 0) return -1;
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
    r->keepraw = keepraw;
    return 0;
}

void ringclose(PieceRing *r) {
    if (r->base != nullptr) munmap(r->base, 2 * r->size);
    free(r->ends);
    free(r->raws);
    *r = PieceRing{};
}

int ringread(PieceRing *r, InStream *in) {
    if (r->finished) return 0;
    const long n = streamread(in, r->base + r->head % r->size, PGNBUFSIZE);
    if (n <= 0) {
        r->finished = 1;
        return 0;
    }
    r->head += uint64_t(n);
    // Without the table the progress of a compressed file would be wrong,
    // so memory that runs out here ends the program as any other would.
    if (r->keepraw && !addread(r, r->head, streamrawpos(in))) abort();
    return 1;
}

void ringrelease(PieceRing *r, uint64_t offset) {
    if (offset <= r->tail) return;
    if (offset > r->head) offset = r->head;
    r->tail = offset;
    while (r->count > 0 && r->ends[r->first] <= offset) {
        r->first++;
        r->count--;
    }
}

uint64_t ringreadend(const PieceRing *r, uint64_t offset) {
    if (!r->keepraw) return r->head;
    const size_t k = findread(r, offset + 1);
    return k < r->count ? r->ends[r->first + k] : r->head;
}

uint64_t ringrawpos(const PieceRing *r, uint64_t bytes) {
    const size_t k = findread(r, bytes);
    return k < r->count ? r->raws[r->first + k] : 0;
}
