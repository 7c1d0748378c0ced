// The transposition table of the mate and avoid-mate searches: the probe with
// its replacement rule, the two forms an entry is written in, the table
// counters and fill statistics, and the i command that shows the current
// position's bucket. The searches decide what to do with a hit.
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>

#include "position/position.h"
#include "search/transtable.h"

namespace {

constexpr size_t HUGEPAGE = size_t(2) << 20;

// Anonymous memory, zero like static storage and untouched (no resident
// page) until a search writes it. Where huge pages are refused the table
// works on small ones; where even the mapping fails, on static storage.
TranspositionTable &maketable() {
    const size_t size = sizeof(TranspositionTable);
    void *block = mmap(nullptr, size + HUGEPAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        alignas(64) static TranspositionTable fallback;
        return fallback;
    }
    const uintptr_t start = uintptr_t(block);
    const uintptr_t aligned = (start + HUGEPAGE - 1) & ~uintptr_t(HUGEPAGE - 1);
    if (aligned > start) munmap(block, aligned - start);
    munmap(reinterpret_cast<void *>(aligned + size), start + HUGEPAGE - aligned);
    madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
    return *reinterpret_cast<TranspositionTable *>(aligned);
}

}  // namespace

TranspositionTable &transtable = maketable();
TableCounts tablecounts;

namespace {

uint32_t keycheck(HashKey key) { return key.lo & KEYCHECKMASK; }

// Index of the first entry of the key's bucket.
uint32_t bucketbase(HashKey key) { return (key.lo & HASHBUCKETMASK) * HASHSLOTS; }

bool isempty(const HashEntry &e) { return e.word == 0 && e.hi == 0; }

// Ages stay at most 8 while every probed slot is written by the caller; the
// cap keeps a probe that is never written from carrying into Res.
void raiseage(HashEntry &e) {
    if ((e.word & AGEMASK) != AGEMASK) e.word += 1u << AGEPOS;
}

}  // namespace

uint32_t hashprobe(Position &pos, uint32_t *found) {
    tablecounts.nhcheck++;
    const HashKey key = pos.hash;
    const uint32_t base = bucketbase(key);
    HashEntry *bucket = &transtable.entry[base];

    // Occupied slots come first, so the first empty slot ends the bucket.
    for (int s = 0; s < HASHSLOTS; s++) {
        HashEntry &e = bucket[s];
        if (isempty(e)) {
            tablecounts.newc1++;
            tablecounts.fillstat[s]++;
            for (int older = 0; older < s; older++) raiseage(bucket[older]);
            return base + uint32_t(s);
        }
        if ((e.word & KEYCHECKMASK) == keycheck(key) && e.hi == key.hi) {
            tablecounts.hitc1++;
            *found = (e.word & ~KEYCHECKMASK) | FOUNDBIT;
            return base + uint32_t(s);
        }
    }

    // Full without the position: the oldest entry off the current path goes,
    // the first of equals winning; entries on the path are left as they are.
    tablecounts.coll1++;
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
    if (chosen < 0) {
        fflush(stdout);
        fprintf(stderr, "All elements in bucket used by fixed elements !!!\n");
        return 0;
    }
    return base + uint32_t(chosen);
}

// An index past the table writes nothing, here and in hashstore: a node
// that must leave its slot alone passes one.
void hashfix(Position &pos, uint32_t index) {
    if (index >= HASHENTRIES) return;
    transtable.entry[index].word = keycheck(pos.hash) | FIXMASK;
    transtable.entry[index].hi = pos.hash.hi;
}

void hashstore(Position &pos, uint32_t index, int res, uint32_t ply, int defend) {
    if (index >= HASHENTRIES) return;
    if (ply > MAXHASHPLY) ply = MAXHASHPLY;
    transtable.entry[index].word = keycheck(pos.hash) |
                                   ((uint32_t(res) << RESPOS) & RESMASK) | (ply << PLYPOS) | (defend ? DEFENDMASK : 0);
    transtable.entry[index].hi = pos.hash.hi;
}

void hashinfo(Position &pos) {
    printf("Agepos=%d, Agemask=%X, Respos=%d, Resmask=%X\n", AGEPOS, AGEMASK, RESPOS, RESMASK);
    printf("Fixpos=%d, Fixmask=%X, Plypos=%d, Plymask=%X\n", FIXPOS, FIXMASK, PLYPOS, PLYMASK);
    const HashKey key = pos.hash;
    printf("Current hash = ");
    printkey(key);
    printf("\n");
    const HashEntry *bucket = &transtable.entry[bucketbase(key)];
    for (int s = 0; s < HASHSLOTS && !isempty(bucket[s]); s++) {
        const HashEntry &e = bucket[s];
        const bool own = (e.word & KEYCHECKMASK) == keycheck(key) && e.hi == key.hi;
        printf("%2d %s", s + 1, own ? "* " : "  ");
        printkey(HashKey{e.hi, (e.word & KEYCHECKMASK) | (key.lo & HASHBUCKETMASK)});
        printf(": Res=%d, Fixed=%d, Ply=%d, Age=%d\n", entryres(e.word), entryfixed(e.word),
               int(entryply(e.word)), entryage(e.word));
    }
}

void hashclearfixed() {
    for (HashEntry &e : transtable.entry)
        if (entryfixed(e.word)) e = HashEntry{0, 0};
}
