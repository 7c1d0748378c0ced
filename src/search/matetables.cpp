// The table of the parallel m and M: one for every worker, made on first
// use and kept, as the session's table is, from one command to the next,
// with the statistics its workers gathered.
#include "search/matetables.h"

namespace {

void addstats(TableStats &to, const TableStats &from) {
    for (int k = 0; k < HASHSLOTS; k++) to.fillstat[k] += from.fillstat[k];
    for (int k = 0; k < PLYSTATSIZE; k++) {
        to.fplystat[k] += from.fplystat[k];
        to.eplystat[k] += from.eplystat[k];
    }
}

}  // namespace

SharedMateTable &MateTables::shared() {
    if (!table) table = std::make_unique<SharedMateTable>();
    return *table;
}

void MateTables::add(const TableStats &worker) { addstats(sum, worker); }

TableStats MateTables::stats(const TranspositionTable &main) const {
    TableStats total = main.stats;
    addstats(total, sum);
    return total;
}
