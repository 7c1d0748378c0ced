// The memory of the mate searches' transposition table: 2 MiB aligned
// with huge pages asked for (report/platform.h), cleared, and the entries of an
// interrupted search's path emptied. The probe and the writes are inline
// in the header; the front end shows a bucket (i).
#include "search/transtable.h"

#include <cstdint>
#include <cstring>

#include "report/platform.h"

namespace {

constexpr size_t TABLESIZE = sizeof(HashEntry) * HASHENTRIES;

}  // namespace

// Where huge pages are refused the table works on small ones; where even
// the mapping fails, on ordinary memory cleared at once.
TranspositionTable::TranspositionTable() { entry = static_cast<HashEntry *>(zeroedblock(TABLESIZE, 64, &mapped)); }

TranspositionTable::~TranspositionTable() { freezeroedblock(entry, TABLESIZE, mapped); }

void TranspositionTable::clear() {
    memset(entry, 0, TABLESIZE);
    stats = TableStats{};
}

void TranspositionTable::clearfixed() {
    for (uint32_t i = 0; i < HASHENTRIES; i++)
        if (entryfixed(entry[i].word)) entry[i] = HashEntry{0, 0};
}
