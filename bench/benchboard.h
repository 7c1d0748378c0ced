// The board set-up the benchmarks share: a FEN placement, the side to move
// and the castling field placed directly, so that no benchmark depends on
// the FEN reader. A refused position ends the benchmark.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "moves/moves.h"
#include "position/position.h"
#include "report/report.h"
#include "support/boardtext.h"

// The position the benchmarks set up and work on.
inline Position position;

inline void setboard(const char *placement, int blackmove, const char *castling) {
    makekeys(0x12345678);
    clearposition(position);
    const char *why = "";
    if (placeboard(position, placement, &why) == nullptr) {
        std::fprintf(stderr, "%s%s\n", why, placement);
        std::exit(1);
    }
    position.blackmove = blackmove;
    placecastling(position, castling);
    MessageSink sink{};
    if (finishsetup(sink, position) != 0) {
        std::fprintf(stderr, "benchmark position refused\n");
        std::exit(1);
    }
}
