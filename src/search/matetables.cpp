// The workers' tables of the parallel m and M: one each, made on first use
// and kept, as the session's table is, from one command to the next.
#include "search/matetables.h"

TranspositionTable &MateTables::table(unsigned worker) {
    while (tables.size() <= worker) tables.push_back(std::make_unique<TranspositionTable>());
    return *tables[worker];
}

TableStats MateTables::stats(const TranspositionTable &main) const {
    TableStats sum = main.stats;
    for (const auto &t : tables) {
        for (int k = 0; k < HASHSLOTS; k++) sum.fillstat[k] += t->stats.fillstat[k];
        for (int k = 0; k < PLYSTATSIZE; k++) {
            sum.fplystat[k] += t->stats.fplystat[k];
            sum.eplystat[k] += t->stats.eplystat[k];
        }
    }
    return sum;
}
