// The system calls behind report/platform.h: on Linux the affinity mask and
// an anonymous mapping advised for huge pages; elsewhere sysconf or the
// standard library, and aligned_alloc with an explicit clear. The writer's
// stream is fopencookie's where the C library has it (the build tells),
// else none.
#include "report/platform.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>
#elif defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

uint32_t availablecores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return uint32_t(CPU_COUNT(&set));
#endif
#if defined(__unix__) || defined(__APPLE__)
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    if (n > 0) return uint32_t(n);
#endif
    const unsigned guess = std::thread::hardware_concurrency();
    return guess > 0 ? guess : 1;
}

#if defined(__linux__)

namespace {
constexpr size_t HUGEPAGE = size_t(2) << 20;
}

// The mapping is made one huge page larger and trimmed to an aligned start,
// so that the block can be backed by huge pages from its first byte.
void *hugeblock(size_t size, size_t align) {
    if (align > HUGEPAGE) return nullptr;
    void *block = mmap(nullptr, size + HUGEPAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    const uintptr_t start = uintptr_t(block);
    const uintptr_t aligned = (start + HUGEPAGE - 1) & ~uintptr_t(HUGEPAGE - 1);
    if (aligned > start) munmap(block, aligned - start);
    munmap(reinterpret_cast<void *>(aligned + size), start + HUGEPAGE - aligned);
    madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(aligned);
}

void freehugeblock(void *block, size_t size) {
    if (block != nullptr) munmap(block, size);
}

#else

void *hugeblock(size_t size, size_t align) {
    const size_t rounded = (size + align - 1) & ~(align - 1);
    void *block = std::aligned_alloc(align, rounded);
    if (block != nullptr) memset(block, 0, rounded);
    return block;
}

void freehugeblock(void *block, size_t) { std::free(block); }

#endif

void *zeroedblock(size_t size, size_t align, bool *huge) {
    void *block = hugeblock(size, align);
    *huge = block != nullptr;
    if (block == nullptr) {
        block = std::aligned_alloc(align, (size + align - 1) & ~(align - 1));
        if (block == nullptr) abort();
        memset(block, 0, size);
    }
    return block;
}

void freezeroedblock(void *block, size_t size, bool huge) {
    if (huge) freehugeblock(block, size);
    else std::free(block);
}

#if defined(CHESSCHECK_HAVE_FOPENCOOKIE)

#include <sys/types.h>

namespace {
ssize_t writethrough(void *cookie, const char *data, size_t size) {
    const StreamWriter *writer = static_cast<const StreamWriter *>(cookie);
    writer->write(writer->context, data, size);
    return ssize_t(size);
}
}  // namespace

FILE *writerstream(StreamWriter *writer) {
    cookie_io_functions_t functions = {nullptr, writethrough, nullptr, nullptr};
    return fopencookie(writer, "w", functions);
}

#else

FILE *writerstream(StreamWriter *) { return nullptr; }

#endif
