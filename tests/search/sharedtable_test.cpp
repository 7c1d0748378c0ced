// The probe of the table the worker threads of m and M share: a worker's
// path as Fixed hits that no other worker sees, the packed entry written
// and read back, and the bucket rules of the one-thread table.
#include <gtest/gtest.h>

#include "search/matesearch.h"
#include "search/sharedtable.h"

namespace {

constexpr uint32_t BUCKET = 0x12A5C3;  // any bucket will do; keys below share it

// A key of BUCKET whose bits of lo above the bucket are high.
HashKey bucketkey(uint32_t high, uint32_t hi) { return HashKey{hi, (high << SHAREDBUCKETBITS) | BUCKET}; }

struct SharedTableTest : testing::Test {
    SharedMateTable table;
    TableCounts counts{};
    uint32_t probe(SharedProbe &p, HashKey key, uint32_t *found) {
        *found = 0;
        return p.probe(counts, key, found);
    }
};

// The path holds a position a ply; a position can come back only an even
// number of plies later, with the same side to move.
TEST_F(SharedTableTest, PathIsAFixedHitOfItsOwnWorkerOnly) {
    const HashKey root = bucketkey(0x1AB, 0x11111111), reply = bucketkey(0x2AB, 0x33333333),
                  node = bucketkey(0x0CD, 0x22222222);
    const HashKey above[2] = {root, reply};
    SharedProbe mine(table), other(table);
    mine.resetpath(above, 2);
    uint32_t found;
    EXPECT_EQ(probe(mine, root, &found), SharedProbe::NOSLOT);
    EXPECT_EQ(found, FIXMASK | FOUNDBIT);

    const uint32_t slot = probe(mine, node, &found);  // ply 2
    EXPECT_EQ(found, 0u);
    mine.fix(slot, node);
    mine.fix(SharedProbe::NOSLOT, reply);  // ply 3
    probe(mine, node, &found);             // ply 4
    EXPECT_EQ(found, FIXMASK | FOUNDBIT);
    probe(other, node, &found);
    EXPECT_EQ(found, 0u) << "another worker's path is not in the table";

    // Leaving through the slot past the table writes nothing.
    mine.store(SharedProbe::NOSLOT, reply, RES_WHITEMATED, 1, 0);
    probe(other, reply, &found);
    EXPECT_EQ(found, 0u);

    mine.store(slot, node, RES_BLACKMATED, 3, 1);
    const uint32_t done = FOUNDBIT | uint32_t(RES_BLACKMATED) << RESPOS | 3u << PLYPOS | DEFENDMASK;
    for (SharedProbe *p : {&mine, &other}) {
        EXPECT_EQ(probe(*p, node, &found), slot);
        EXPECT_EQ(found, done);
    }
}

TEST_F(SharedTableTest, KeysAreToldApartAndTheShallowestEntryGoes) {
    SharedProbe p(table);
    uint32_t found;
    // Same bucket, only hi or only the bits of lo above the bucket differ:
    // slots of their own. The plies stored, slot by slot:
    const uint32_t plies[HASHSLOTS] = {3, 1, 4, 1, 5, 9, 2, 6};
    const HashKey keys[] = {bucketkey(1, 0x100), bucketkey(1, 0x101), bucketkey(2, 0x100), bucketkey(3, 0x100),
                            bucketkey(4, 0x100), bucketkey(5, 0x100), bucketkey(6, 0x100), bucketkey(7, 0x100)};
    const uint32_t base = BUCKET * HASHSLOTS;
    for (uint32_t s = 0; s < HASHSLOTS; s++) {
        EXPECT_EQ(probe(p, keys[s], &found), base + s);
        EXPECT_EQ(found, 0u);
        p.fix(base + s, keys[s]);
        p.store(base + s, keys[s], RES_NONE, plies[s], 0);
        EXPECT_EQ(p.stats.fillstat[s], 1u);
    }
    for (uint32_t s = 0; s < HASHSLOTS; s++) {
        EXPECT_EQ(probe(p, keys[s], &found), base + s);
        EXPECT_EQ(entryply(found), plies[s]);
    }
    EXPECT_EQ(counts.coll1, 0u);
    // Full: the fewest moves go, the first of equals from the slot of hi's low bits.
    struct Case {
        uint32_t hi;
        uint32_t slot;
    };
    for (const Case c : {Case{0x200, 1}, Case{0x202, 3}, Case{0x204, 1}, Case{0x207, 1}}) {
        EXPECT_EQ(probe(p, bucketkey(9, c.hi), &found), base + c.slot) << c.hi;
        EXPECT_EQ(found, 0u);
    }
    EXPECT_EQ(counts.coll1, 4u);
    EXPECT_EQ(probe(p, keys[5], &found), base + 5);  // a probe that misses overwrites nothing
}

}  // namespace
