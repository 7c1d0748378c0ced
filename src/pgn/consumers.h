// The consumers every scan of a file holds for the game checker's events:
// the echo when bit 1 asks for it and the run's statistics. A scan adds its
// own (the collection report) to the list.
#pragma once

#include <cstdint>

#include "pgn/echo.h"
#include "pgn/events.h"
#include "pgn/stats.h"
#include "pgn/verbose.h"

struct PgnConsumers {
    PgnEcho echo;
    PgnTally tally;
    PgnEventList list;
    PgnConsumers(PgnStats &stats, uint32_t verbose, MessageSink &sink)
        : echo(sink), tally(stats, (verbose & VERBOSE_STATS) != 0) {
        if (verbose & VERBOSE_ECHO) list.add(&echo);
        list.add(&tally);
    }
    PgnConsumers(const PgnConsumers &) = delete;
    PgnConsumers &operator=(const PgnConsumers &) = delete;
};
