// The transposition table of the mate and avoid-mate searches: its memory,
// the probe with its replacement rule, the two forms an entry is written
// in, and the counters and fill statistics of the probes. The searches
// decide what to do with a hit; the front end shows a bucket (i).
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

// Ages stay at most 8 while every probed slot is written by the caller; the
// cap keeps a probe that is never written from carrying into Res.
void raiseage(HashEntry &e) {
    if ((e.word & AGEMASK) != AGEMASK) e.word += 1u << AGEPOS;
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

uint32_t hashprobe(TranspositionTable &t, TableCounts &counts, HashKey key, uint32_t *found) {
    counts.nhcheck++;
    const uint32_t base = bucketbase(key);
    HashEntry *bucket = &t.entry[base];

    // Occupied slots come first, so the first empty slot ends the bucket.
    for (int s = 0; s < HASHSLOTS; s++) {
        HashEntry &e = bucket[s];
        if (isempty(e)) {
            counts.newc1++;
            t.stats.fillstat[s]++;
            for (int older = 0; older < s; older++) raiseage(bucket[older]);
            return base + uint32_t(s);
        }
        if ((e.word & KEYCHECKMASK) == keycheck(key) && e.hi == key.hi) {
            counts.hitc1++;
            *found = (e.word & ~KEYCHECKMASK) | FOUNDBIT;
            return base + uint32_t(s);
        }
    }

    // Full without the position: the oldest entry off the current path goes,
    // the first of equals winning; entries on the path are left as they are.
    counts.coll1++;
    int chosen = -1;
    int oldest = -1;
    for (int s = 0; s < HASHSLOTS; s++) {
        HashEntry &e = bucket[s];
        if (entryfixed(e.word)) continue;
        if (entryage(e.word) > oldest) {
            oldest = entryage(e.word);
            chosen = s;
        }
        raiseage(e);
    }
    return chosen < 0 ? BUCKETFIXED : base + uint32_t(chosen);
}
