// The workers' tables of the parallel m and M: one each, made on first use
// and kept, as the session's table is, from one command to the next; and
// the cleaning of a worker's table after a search it abandoned.
#include "search/matetables.h"

#include "moves/moves.h"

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

// Each position on the path has at most one marked entry.
void unfixpath(TranspositionTable &table, Position &pos, uint32_t base) {
    for (;;) {
        HashEntry *bucket = &table.entry[bucketbase(pos.hash)];
        for (int s = 0; s < HASHSLOTS; s++) {
            HashEntry &e = bucket[s];
            if (entryfixed(e.word) && (e.word & KEYCHECKMASK) == keycheck(pos.hash) && e.hi == pos.hash.hi) e = HashEntry{0, 0};
        }
        if (pos.omoves <= base) return;
        unmakemove(pos);
    }
}
