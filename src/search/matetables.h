// The tables of the worker threads of m and M (search/splitmate.h).
#pragma once

#include <memory>
#include <vector>

#include "position/position.h"
#include "search/transtable.h"

// The workers' tables, kept from one command to the next as the session's
// table is: made on first use, 32 MiB each.
class MateTables {
public:
    TranspositionTable &table(unsigned worker);
    // The lifelong statistics of every table made here, added to main's.
    TableStats stats(const TranspositionTable &main) const;

private:
    std::vector<std::unique_ptr<TranspositionTable>> tables;
};

// The entries an abandoned search left marked as on its path, emptied: the
// search stopped with its moves still made, so its path is the position's
// history back to base plies, which the position is taken back to.
void unfixpath(TranspositionTable &table, Position &pos, uint32_t base);
