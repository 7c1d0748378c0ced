// The transposition table of the mate searches: the packed entry, the
// bucket probe, and the writes of a node in progress and of a node done.
#pragma once

#include <cstdint>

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
struct TranspositionTable {
    HashEntry entry[HASHENTRIES];  // bucket b holds entries b * 8 to b * 8 + 7
};
static_assert(sizeof(HashEntry) * HASHSLOTS == 64, "a bucket is one cache line");
// Zero at start, never cleared. Its 32 MiB are 2 MiB aligned and asked for
// as huge pages where the system has them: a probe lands anywhere in the
// table, and with small pages nearly each one also misses the TLB.
extern TranspositionTable &transtable;

// What the probes found, printed by m and M under these names.
struct TableCounts {
    uint32_t nhcheck;              // probes; reset by m and M, as are the next three
    uint32_t newc1;                // probes that took an empty slot for the position
    uint32_t hitc1;                // probes that found the position
    uint32_t coll1;                // probes that found the bucket full without it
    uint32_t fillstat[HASHSLOTS];  // buckets whose slot s was ever filled; never reset
};
extern TableCounts tablecounts;

// Starts loading the bucket of a key whose lo is given, for a probe soon
// after. Always inlined, as must be any helper that calls it: g++ takes a
// function that does nothing but prefetch for one without effect and drops
// the calls.
[[gnu::always_inline]] inline void hashprefetch(uint32_t lo) {
    __builtin_prefetch(&transtable.entry[(lo & HASHBUCKETMASK) * HASHSLOTS]);
}

// The entry index (bucket * 8 + slot) to use for the current position. On a
// hit found gets the entry's first word without its key check and with
// FOUNDBIT set; on a miss it is left alone.
uint32_t hashprobe(Position &pos, uint32_t *found);
// The entry as the node's own while it is being searched (Fixed set).
void hashfix(Position &pos, uint32_t index);
// The entry with its result and depth once the node is done; defend tells
// whether the side to move was the defender.
void hashstore(Position &pos, uint32_t index, int res, uint32_t ply, int defend = 0);

// Prints the table statistics and the entries of the current position (i).
void hashinfo(Position &pos);
// Empties every entry still marked as on the search path: an interrupted
// search leaves them behind, and the next one must read none of them.
void hashclearfixed();
