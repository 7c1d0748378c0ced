// The mate table the worker threads of m and M share under -j, and one
// worker's way into it. The entries pack as those of the one-thread table
// (search/transtable.h) into one 64-bit word, the key's hi above the packed
// word, so a read sees a whole entry or another whole entry and the key
// check needs nothing more: no lock, no sequence word. No entry is ever
// marked as on a search path, since every thread has a path of its own;
// each worker keeps its path's keys beside its probe instead.
#pragma once

#include <atomic>
#include <cstdint>

#include "position/position.h"
#include "search/transtable.h"

// Zero when made, 2 MiB aligned and asked for as huge pages, as the
// one-thread table. 128 MiB: the one-thread table is full after a few
// seconds of m 5, and fifteen threads fill it fifteen times as fast (m 5
// -j15 on a 128 MiB table in 0.85 of the time on 32 MiB). The bucket is the
// low 21 bits of lo, which the key check (its upper 13 bits) overlaps by
// two: bucket, key check and hi still hold every bit of the key.
constexpr int SHAREDBUCKETBITS = 21;
constexpr uint32_t SHAREDBUCKETS = 1u << SHAREDBUCKETBITS;
constexpr uint32_t SHAREDENTRIES = SHAREDBUCKETS * HASHSLOTS;
constexpr uint32_t SHAREDBUCKETMASK = SHAREDBUCKETS - 1;
// The key check of a packed entry: the upper bits of lo in the low word,
// the whole hi in the high word.
constexpr uint64_t SHAREDKEYMASK = 0xFFFFFFFF00000000ull | KEYCHECKMASK;

class SharedMateTable {
public:
    SharedMateTable();
    ~SharedMateTable();
    SharedMateTable(const SharedMateTable &) = delete;
    SharedMateTable &operator=(const SharedMateTable &) = delete;

    uint64_t *entry;  // SHAREDENTRIES, read and written through std::atomic_ref only

private:
    bool mapped;
};

constexpr uint64_t sharedkey(HashKey key) { return uint64_t(key.hi) << 32 | keycheck(key); }

// A worker's probes of the shared table. Its probe counts go to the
// caller's TableCounts as the one-thread probe's do; its lifelong
// statistics stay here until the worker's search ends. The path holds
// the keys of the positions from the search's root to the node being
// searched: a probe of one of them is a hit on an entry marked Fixed.
class SharedProbe {
public:
    explicit SharedProbe(SharedMateTable &table) : table(&table) {}

    TableStats stats{};

    // Forgets the path; base keys of the positions above the worker's
    // subtree (its root first) then start it.
    void resetpath(const HashKey *base, uint32_t count) {
        for (depth = 0; depth < count; depth++) path[depth] = base[depth];
    }
    // Inline: a call per node costs the search more than the probe's own work.
    [[gnu::always_inline]] uint32_t probe(TableCounts &counts, HashKey key, uint32_t *found);
    // The node enters the path; it leaves with store, which writes its
    // result unless the slot is past the table.
    void fix(uint32_t, HashKey key) { path[depth++] = key; }
    void store(uint32_t slot, HashKey key, int res, uint32_t ply, int defend) {
        depth--;
        if (slot >= SHAREDENTRIES) return;
        if (ply > MAXHASHPLY) ply = MAXHASHPLY;
        const uint32_t word =
            keycheck(key) | ((uint32_t(res) << RESPOS) & RESMASK) | (ply << PLYPOS) | (defend ? DEFENDMASK : 0);
        std::atomic_ref<uint64_t>(table->entry[slot]).store(uint64_t(key.hi) << 32 | word, std::memory_order_relaxed);
    }
    [[gnu::always_inline]] void prefetch(uint32_t lo) const {
        __builtin_prefetch(&table->entry[(lo & SHAREDBUCKETMASK) * HASHSLOTS]);
    }
    // The slot a probe returns for a position on the path, and which
    // writes nothing.
    static constexpr uint32_t NOSLOT = SHAREDENTRIES;

private:
    SharedMateTable *table;
    uint32_t depth = 0;
    HashKey path[MAXHISTORY];
};

// As hashprobe, on the shared words: a hit's found word, an empty slot's
// index, or the index of the entry to replace. Two threads may take one
// slot at once; whichever write lands, the slot holds a whole entry that
// was true when written, so a race loses an entry and never gives a wrong
// one. The path holds one position a ply, so only every second one has the
// probed position's side to move.
//
// A full bucket gives up its entry of the fewest moves, the first from a
// slot the key picks: that is the cheapest to search again, and the probe
// writes nothing, where ageing the entries passed over would dirty a line
// that other threads read (m 5 -j15: 0.90 of the time with ageing, 0.94 of
// its processor time, and fewer nodes).
[[gnu::always_inline]] inline uint32_t SharedProbe::probe(TableCounts &counts, HashKey key, uint32_t *found) {
    counts.nhcheck++;
    for (uint32_t d = depth; d >= 2; d -= 2) {
        if (path[d - 2] == key) {
            counts.hitc1++;
            *found = FIXMASK | FOUNDBIT;
            return NOSLOT;
        }
    }
    const uint32_t base = (key.lo & SHAREDBUCKETMASK) * HASHSLOTS;
    uint64_t *bucket = &table->entry[base];
    const uint64_t want = sharedkey(key);
    uint64_t seen[HASHSLOTS];

    // Occupied slots come first, so the first empty slot ends the bucket.
    for (int s = 0; s < HASHSLOTS; s++) {
        const uint64_t e = std::atomic_ref<uint64_t>(bucket[s]).load(std::memory_order_relaxed);
        if (e == 0) {
            counts.newc1++;
            stats.fillstat[s]++;
            return base + uint32_t(s);
        }
        if ((e & SHAREDKEYMASK) == want) {
            counts.hitc1++;
            *found = (uint32_t(e) & ~KEYCHECKMASK) | FOUNDBIT;
            return base + uint32_t(s);
        }
        seen[s] = e;
    }

    counts.coll1++;
    const uint32_t first = key.hi % HASHSLOTS;
    uint32_t chosen = first;
    for (uint32_t k = 1; k < HASHSLOTS; k++) {
        const uint32_t s = (first + k) % HASHSLOTS;
        if (entryply(uint32_t(seen[s])) < entryply(uint32_t(seen[chosen]))) chosen = s;
    }
    return base + uint32_t(chosen);
}
