// The memory of the shared mate table: as the one-thread table's, 2 MiB
// aligned with huge pages asked for, else ordinary memory cleared at once.
#include "search/sharedtable.h"

#include <cstdlib>
#include <cstring>

#include "report/platform.h"

namespace {

constexpr size_t TABLESIZE = sizeof(uint64_t) * SHAREDENTRIES;

}  // namespace

SharedMateTable::SharedMateTable()
    : entry(static_cast<uint64_t *>(hugeblock(TABLESIZE, 64))), mapped(entry != nullptr) {
    if (!mapped) {
        entry = static_cast<uint64_t *>(std::aligned_alloc(64, TABLESIZE));
        if (entry == nullptr) abort();
        memset(entry, 0, TABLESIZE);
    }
}

SharedMateTable::~SharedMateTable() {
    if (mapped) freehugeblock(entry, TABLESIZE);
    else free(entry);
}
