// The transposition table of the mate searches as a value: the packed
// entry, the bucket probe, and the writes of a node in progress and of a
// node done. What a hit means is the searches' business.
#pragma once

#include <cstdint>

#include "position/position.h"

// Entry, two words. First word:
//   bits 0-3   Age    raised each time a probe passes over the entry; 0 when written
//   bits 4-5   Res    0 no result, 1 white is mated, 2 black is mated, 3 stalemate
//   bit 6      Fixed  the position is on the current search path
//   bits 7-13  Ply    the depth the result belongs to
//   bit 14     Defend written with the defender to move (matedefend, the M root)
//   bits 15-18        always zero
//   bits 19-31        key check: the upper 13 bits of the key's lo
// Second word: the key's hi. Both words zero is an empty entry. The bucket is
// the low 19 bits of lo, so bucket, key check and hi together are the key.
constexpr int HASHBUCKETBITS = 19;
constexpr uint32_t HASHBUCKETS = 1u << HASHBUCKETBITS;  // 524,288
constexpr int HASHSLOTS = 8;                            // entries per bucket
constexpr uint32_t HASHENTRIES = HASHBUCKETS * HASHSLOTS;
constexpr uint32_t HASHBUCKETMASK = HASHBUCKETS - 1;
constexpr int AGEPOS = 0;
constexpr uint32_t AGEMASK = 0xF;
constexpr int RESPOS = 4;
constexpr uint32_t RESMASK = 0x30;
constexpr int FIXPOS = 6;
constexpr uint32_t FIXMASK = 0x40;
constexpr int PLYPOS = 7;
constexpr uint32_t PLYMASK = 0x3F80;
constexpr int DEFENDPOS = 14;
constexpr uint32_t DEFENDMASK = 0x4000;
constexpr uint32_t KEYCHECKMASK = 0xFFF80000;
constexpr uint32_t FOUNDBIT = 0x80000;              // set in a hit's found word, so it is never 0
constexpr uint32_t MAXHASHPLY = PLYMASK >> PLYPOS;  // 127

constexpr int entryage(uint32_t word) { return int((word & AGEMASK) >> AGEPOS); }
constexpr int entryres(uint32_t word) { return int((word & RESMASK) >> RESPOS); }
constexpr int entryfixed(uint32_t word) { return int((word & FIXMASK) >> FIXPOS); }
constexpr uint32_t entryply(uint32_t word) { return (word & PLYMASK) >> PLYPOS; }
constexpr int entrydefend(uint32_t word) { return int((word & DEFENDMASK) >> DEFENDPOS); }

struct HashEntry {
    uint32_t word;  // packed fields above
    uint32_t hi;    // the key's hi
};
static_assert(sizeof(HashEntry) * HASHSLOTS == 64, "a bucket is one cache line");

constexpr uint32_t keycheck(HashKey key) { return key.lo & KEYCHECKMASK; }
// Index of the first entry of the key's bucket.
constexpr uint32_t bucketbase(HashKey key) { return (key.lo & HASHBUCKETMASK) * HASHSLOTS; }
constexpr bool isempty(const HashEntry &e) { return e.word == 0 && e.hi == 0; }

constexpr int PLYSTATSIZE = 64;  // counters in each Ply statistic
// What the table holds over its whole life, every search that probed it
// included: printed by m and M under these names, never reset.
struct TableStats {
    uint32_t fillstat[HASHSLOTS];    // buckets whose slot s was ever filled
    uint32_t fplystat[PLYSTATSIZE];  // hits in mateattack by the Ply of the entry
    uint32_t eplystat[PLYSTATSIZE];  // the same in matedefend
};

// The mate searches' table. Zero when made. Its 32 MiB are 2 MiB aligned
// and asked for as huge pages where the system has them: a probe lands
// anywhere in the table, and with small pages nearly each one also misses
// the TLB. Untouched memory costs nothing, so a table per context is cheap
// until it is searched with.
class TranspositionTable {
public:
    TranspositionTable();
    ~TranspositionTable();
    TranspositionTable(const TranspositionTable &) = delete;
    TranspositionTable &operator=(const TranspositionTable &) = delete;

    HashEntry *entry;  // HASHENTRIES: bucket b holds entries b * 8 to b * 8 + 7
    TableStats stats{};

    // Every entry empty and the statistics zero, as made.
    void clear();
    // Empties every entry still marked as on the search path: an interrupted
    // search leaves them behind, and the next one must read none of them.
    void clearfixed();

private:
    bool mapped;
};

// What one search's probes found, printed by m and M under these names.
struct TableCounts {
    uint32_t nhcheck;  // probes
    uint32_t newc1;    // probes that took an empty slot for the position
    uint32_t hitc1;    // probes that found the position
    uint32_t coll1;    // probes that found the bucket full without it
};
// What the table's entries did for the nodes of one search of m or M.
struct MateCuts {
    uint32_t repcut;    // nodes cut because their position is on the current path
    uint32_t plycut;    // nodes decided by an entry of their own depth
    uint32_t rescut;    // nodes decided by a mate or stalemate an entry holds for fewer moves
    uint32_t deeper;    // hits on an entry of more moves, which decides nothing
    uint32_t research;  // hits that decided nothing: the node is searched
};

// Starts loading the bucket of a key whose lo is given, for a probe soon
// after. Always inlined, as must be any helper that calls it: g++ takes a
// function that does nothing but prefetch for one without effect and drops
// the calls.
[[gnu::always_inline]] inline void hashprefetch(const TranspositionTable &t, uint32_t lo) {
    __builtin_prefetch(&t.entry[(lo & HASHBUCKETMASK) * HASHSLOTS]);
}

// What hashprobe returns when the key's bucket is full of entries on the
// current path: none can be replaced.
constexpr uint32_t BUCKETFIXED = 0xFFFFFFFF;
// Ages stay at most 8 while every probed slot is written by the caller; the
// cap keeps a probe that is never written from carrying into Res.
inline void raiseage(HashEntry &e) {
    if ((e.word & AGEMASK) != AGEMASK) e.word += 1u << AGEPOS;
}

// The entry index (bucket * 8 + slot) to use for the key. On a hit found
// gets the entry's first word without its key check and with FOUNDBIT set;
// on a miss it is left alone. Inline, like the writes below: a call per
// node costs the mate search more than the probe's own work.
inline uint32_t hashprobe(TranspositionTable &t, TableCounts &counts, HashKey key, uint32_t *found) {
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

// The entry as the node's own while it is being searched (Fixed set). An
// index past the table writes nothing, here and in hashstore: a node that
// must leave its slot alone passes one.
inline void hashfix(TranspositionTable &t, uint32_t index, HashKey key) {
    if (index >= HASHENTRIES) return;
    t.entry[index].word = keycheck(key) | FIXMASK;
    t.entry[index].hi = key.hi;
}
// The entry with its result and depth once the node is done; defend tells
// whether the side to move was the defender.
inline void hashstore(TranspositionTable &t, uint32_t index, HashKey key, int res, uint32_t ply, int defend = 0) {
    if (index >= HASHENTRIES) return;
    if (ply > MAXHASHPLY) ply = MAXHASHPLY;
    t.entry[index].word =
        keycheck(key) | ((uint32_t(res) << RESPOS) & RESMASK) | (ply << PLYPOS) | (defend ? DEFENDMASK : 0);
    t.entry[index].hi = key.hi;
}

// The one-thread search's way into its table, the path marked in the
// entries themselves; the shared table's (search/sharedtable.h) offers the
// same calls, so the search is written once for both.
struct OwnProbe {
    explicit OwnProbe(TranspositionTable &t) : table(&t), stats(t.stats) {}
    TranspositionTable *table;
    TableStats &stats;
    // The slot of a node that must leave the table alone: hashfix and
    // hashstore write nothing at an index past the table.
    static constexpr uint32_t NOSLOT = HASHENTRIES;

    uint32_t probe(TableCounts &counts, HashKey key, uint32_t *found) { return hashprobe(*table, counts, key, found); }
    void fix(uint32_t slot, HashKey key) { hashfix(*table, slot, key); }
    void store(uint32_t slot, HashKey key, int res, uint32_t ply, int defend) {
        hashstore(*table, slot, key, res, ply, defend);
    }
    [[gnu::always_inline]] void prefetch(uint32_t lo) const { hashprefetch(*table, lo); }
};
