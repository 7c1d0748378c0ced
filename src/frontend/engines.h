// The engines' state of the session: the mate table, which m and M keep
// filling from one command to the next; the context every count and search
// runs on, with its counters (each command resets the ones it prints); the
// printer that context reports to; the root order b deepens over; and the
// table of m's and M's worker threads under -j.
#pragma once

#include "frontend/engineprinter.h"
#include "search/bestmove.h"
#include "search/context.h"
#include "search/splitmate.h"
#include "search/transtable.h"

// Part of the session (frontend/session.h), which main holds.
struct EngineSession {
    TranspositionTable table;
    ConsolePrinter printer;
    SearchContext context{printer, table};
    RootOrder root{};
    MateTables workertables;
};
