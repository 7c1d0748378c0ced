// The memory of the mate searches' transposition table: mapped 2 MiB
// aligned with huge pages asked for, cleared, and the entries of an
// interrupted search's path emptied. The probe and the writes are inline
// in the header; the front end shows a bucket (i).
#include "search/transtable.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t HUGEPAGE = size_t(2) << 20;
constexpr size_t TABLESIZE = sizeof(HashEntry) * HASHENTRIES;

// Anonymous memory, zero and untouched (no resident page) until a search
// writes it, or nullptr where the mapping fails.
HashEntry *maptable() {
    void *block = mmap(nullptr, TABLESIZE + HUGEPAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    const uintptr_t start = uintptr_t(block);
    const uintptr_t aligned = (start + HUGEPAGE - 1) & ~uintptr_t(HUGEPAGE - 1);
    if (aligned > start) munmap(block, aligned - start);
    munmap(reinterpret_cast<void *>(aligned + TABLESIZE), start + HUGEPAGE - aligned);
    madvise(reinterpret_cast<void *>(aligned), TABLESIZE, MADV_HUGEPAGE);
    return reinterpret_cast<HashEntry *>(aligned);
}

}  // namespace

// Where huge pages are refused the table works on small ones; where even
// the mapping fails, on ordinary memory cleared at once.
TranspositionTable::TranspositionTable() : entry(maptable()), mapped(entry != nullptr) {
    if (!mapped) {
        entry = static_cast<HashEntry *>(std::aligned_alloc(64, TABLESIZE));
        if (entry == nullptr) abort();
        memset(entry, 0, TABLESIZE);
    }
}

TranspositionTable::~TranspositionTable() {
    if (mapped) munmap(entry, TABLESIZE);
    else free(entry);
}

void TranspositionTable::clear() {
    memset(entry, 0, TABLESIZE);
    stats = TableStats{};
}

void TranspositionTable::clearfixed() {
    for (uint32_t i = 0; i < HASHENTRIES; i++)
        if (entryfixed(entry[i].word)) entry[i] = HashEntry{0, 0};
}
