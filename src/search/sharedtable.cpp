// The memory of the shared mate table: as the one-thread table's, 2 MiB
// aligned with huge pages asked for, else ordinary memory cleared at once.
#include "search/sharedtable.h"


#include "report/platform.h"

namespace {

constexpr size_t TABLESIZE = sizeof(uint64_t) * SHAREDENTRIES;

}  // namespace

SharedMateTable::SharedMateTable() { entry = static_cast<uint64_t *>(zeroedblock(TABLESIZE, 64, &mapped)); }

SharedMateTable::~SharedMateTable() { freezeroedblock(entry, TABLESIZE, mapped); }
