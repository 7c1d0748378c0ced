// The probe of the transposition table (fill, hit, collision and age rules)
// on keys set by hand in a fresh table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "search/matesearch.h"
#include "search/transtable.h"
#include "support/testpos.h"

namespace {

constexpr uint32_t BUCKET = 0x2A5C3;  // any bucket will do; keys below share it

// A key of BUCKET whose key check bits (the upper 13 of lo) are check.
HashKey bucketkey(uint32_t check, uint32_t hi) { return HashKey{hi, (check << 19) | BUCKET}; }

class HashTableTest : public testing::Test {
protected:
    TranspositionTable transtable;
    TableCounts tablecounts{};
    void SetUp() override {
        transtable.clear();
        tablecounts = TableCounts{};
    }

    uint32_t hashprobe(uint32_t *found) { return ::hashprobe(transtable, tablecounts, position.hash, found); }
    void hashstore(uint32_t index, int res, uint32_t ply) { ::hashstore(transtable, index, position.hash, res, ply); }
    void hashfix(uint32_t index) { ::hashfix(transtable, index, position.hash); }
    const uint32_t *fillstat() const { return transtable.stats.fillstat; }

    // Probes as a node does, then writes the entry in its done form.
    uint32_t probeandstore(HashKey key, int res = 0, uint32_t ply = 0) {
        position.hash = key;
        uint32_t found = 0;
        const uint32_t index = hashprobe(&found);
        hashstore(index, res, ply);
        return index;
    }
    // Fills all eight slots of BUCKET with keys 1..8 in the key check bits.
    void fillbucket() {
        for (uint32_t s = 0; s < 8; s++) probeandstore(bucketkey(s + 1, 0x1000 + s));
    }
    HashEntry &slot(int s) { return transtable.entry[BUCKET * 8 + s]; }
};

// A probe reads one cache line only when the buckets start on line boundaries.
TEST_F(HashTableTest, EachBucketIsOneCacheLine) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(transtable.entry) % 64, 0u);
    EXPECT_EQ(sizeof(HashEntry) * HASHENTRIES, size_t(HASHBUCKETS) * 64);
}

TEST_F(HashTableTest, FirstProbePlacesThePositionInSlotZero) {
    position.hash = HashKey{0x89ABCDEF, 0xFFF80000 | BUCKET};
    uint32_t found = 0;
    EXPECT_EQ(hashprobe(&found), BUCKET * 8);
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(tablecounts.nhcheck, 1u);
    EXPECT_EQ(tablecounts.newc1, 1u);
    EXPECT_EQ(tablecounts.hitc1, 0u);
    EXPECT_EQ(tablecounts.coll1, 0u);
    EXPECT_EQ(fillstat()[0], 1u);
    EXPECT_EQ(fillstat()[1], 0u);
}

TEST_F(HashTableTest, HitReturnsTheFieldsWithoutKeyCheckAndNeverZero) {
    const HashKey key = bucketkey(0x1FFF, 0xFFFFFFFF);
    const uint32_t index = probeandstore(key);  // Res 0, Ply 0: a word of key check bits only

    uint32_t found = 0;
    EXPECT_EQ(hashprobe(&found), index);
    EXPECT_EQ(found, FOUNDBIT);
    EXPECT_EQ(tablecounts.hitc1, 1u);
    EXPECT_EQ(tablecounts.newc1, 1u);

    hashstore(index, RES_STALEMATE, 5);
    found = 0;
    hashprobe(&found);
    EXPECT_EQ(found, FOUNDBIT | (3u << 4) | (5u << 7));

    hashfix(index);
    found = 0;
    hashprobe(&found);
    EXPECT_EQ(found, FOUNDBIT | FIXMASK);
    EXPECT_EQ(tablecounts.hitc1, 3u);
    EXPECT_EQ(entryage(slot(0).word), 0);  // a hit does not age its entry
}

TEST_F(HashTableTest, FillingABucketAgesTheEntriesBeforeTheNewOne) {
    fillbucket();
    for (int s = 0; s < 8; s++) {
        EXPECT_EQ(entryage(slot(s).word), 7 - s) << "slot " << s;
        EXPECT_EQ(fillstat()[s], 1u) << "slot " << s;
    }
    EXPECT_EQ(tablecounts.newc1, 8u);
    EXPECT_EQ(tablecounts.coll1, 0u);
}

TEST_F(HashTableTest, NinthPositionReplacesTheOldestEntryOffThePath) {
    // Ages and Fixed flags by slot, and the slot the ninth position must get.
    struct Case {
        const char *name;
        int age[8];
        int fixed[8];
        int expected;
    };
    const Case cases[] = {
        {"after plain filling", {7, 6, 5, 4, 3, 2, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"first of equals", {1, 2, 6, 0, 3, 6, 6, 2}, {0, 0, 0, 0, 0, 0, 0, 0}, 2},
        {"fixed entries are not chosen", {9, 2, 4, 8, 3, 1, 8, 0}, {1, 0, 0, 0, 0, 0, 1, 0}, 3},
        {"all ages zero", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"one entry off the path", {5, 5, 5, 5, 5, 5, 5, 0}, {1, 1, 1, 1, 1, 1, 1, 0}, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fillbucket();
        for (int s = 0; s < 8; s++) {
            slot(s).word = (slot(s).word & ~(AGEMASK | FIXMASK)) | uint32_t(c.age[s]) |
                           (c.fixed[s] ? FIXMASK : 0);
        }
        const HashEntry before = slot(3);
        const uint32_t fillbefore = fillstat()[0];

        position.hash = bucketkey(0x100, 0x77);  // in no slot
        uint32_t found = 0;
        EXPECT_EQ(hashprobe(&found), BUCKET * 8 + uint32_t(c.expected));
        EXPECT_EQ(found, 0u);
        EXPECT_EQ(tablecounts.coll1, 1u);
        EXPECT_EQ(fillstat()[0], fillbefore);
        for (int s = 0; s < 8; s++) {
            const int age = entryage(slot(s).word);
            EXPECT_EQ(age, c.fixed[s] ? c.age[s] : c.age[s] + 1) << "slot " << s;
            EXPECT_EQ(entryfixed(slot(s).word), c.fixed[s]) << "slot " << s;
        }
        EXPECT_EQ(slot(3).hi, before.hi);  // the probe itself overwrites nothing
    }
}

TEST_F(HashTableTest, BucketOfFixedEntriesIsReported) {
    fillbucket();
    for (int s = 0; s < 8; s++) slot(s).word |= FIXMASK;
    position.hash = bucketkey(0x100, 0x77);
    uint32_t found = 0;
    const Captured c = capture([&] { EXPECT_EQ(hashprobe(&found), BUCKETFIXED); });
    EXPECT_EQ(c.err, "");
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(tablecounts.coll1, 1u);
    for (int s = 0; s < 8; s++) EXPECT_EQ(entryage(slot(s).word), 7 - s);
}

TEST_F(HashTableTest, AgeNeverCarriesIntoTheResult) {
    fillbucket();
    slot(1).word = (slot(1).word & ~AGEMASK) | AGEMASK | (uint32_t(RES_BLACKMATED) << RESPOS);
    position.hash = bucketkey(0x100, 0x77);
    uint32_t found = 0;
    EXPECT_EQ(hashprobe(&found), BUCKET * 8 + 1);
    EXPECT_EQ(entryage(slot(1).word), 15);
    EXPECT_EQ(entryres(slot(1).word), RES_BLACKMATED);
}

TEST_F(HashTableTest, KeysAreToldApartByBucketKeyCheckAndHi) {
    const HashKey base{0x01234567, 0x89ABCDEF};
    const uint32_t first = probeandstore(base);
    EXPECT_EQ(first, (base.lo & 0x7FFFF) * 8);

    // Only the low 19 bits of lo differ: another bucket, its own slot 0.
    const uint32_t other = probeandstore(HashKey{base.hi, base.lo ^ 0x40001});
    EXPECT_EQ(other, ((base.lo ^ 0x40001) & 0x7FFFF) * 8);
    EXPECT_NE(other / 8, first / 8);

    // Only hi, or only the upper 13 bits of lo differ: same bucket, new slots.
    EXPECT_EQ(probeandstore(HashKey{base.hi ^ 1, base.lo}), first + 1);
    EXPECT_EQ(probeandstore(HashKey{base.hi, base.lo ^ 0x80000}), first + 2);
    EXPECT_EQ(tablecounts.hitc1, 0u);
    EXPECT_EQ(tablecounts.newc1, 4u);
    EXPECT_EQ(fillstat()[0], 2u);
    EXPECT_EQ(fillstat()[1], 1u);
    EXPECT_EQ(fillstat()[2], 1u);

    uint32_t found = 0;
    position.hash = base;
    EXPECT_EQ(hashprobe(&found), first);
    EXPECT_NE(found, 0u);
}

// Two tables are two values: what one holds the other never sees.
TEST_F(HashTableTest, TablesAreIndependentValues) {
    const uint32_t index = probeandstore(bucketkey(0x1ABC, 0xDEADBEEF), RES_WHITEMATED, 3);
    TranspositionTable other;
    TableCounts counts{};
    uint32_t found = 0;
    EXPECT_EQ(::hashprobe(other, counts, position.hash, &found), index);
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(counts.newc1, 1u);
    found = 0;
    EXPECT_EQ(hashprobe(&found), index);
    EXPECT_EQ(entryres(found), RES_WHITEMATED);
}

}  // namespace
