// The table the worker threads of m and M share (search/splitmate.h).
#pragma once

#include <memory>

#include "search/sharedtable.h"
#include "search/transtable.h"

// The workers' table, kept from one command to the next as the session's
// table is: made on first use, with the statistics of every search on it.
class MateTables {
public:
    SharedMateTable &shared();
    // A worker's statistics, once its search is over.
    void add(const TableStats &worker);
    // The lifelong statistics of the workers' table, added to main's.
    TableStats stats(const TranspositionTable &main) const;

private:
    std::unique_ptr<SharedMateTable> table;
    TableStats sum{};
};
