// The board set-up the benchmarks share: a FEN placement, the side to move
// and the castling field placed directly, so that no benchmark depends on
// the FEN reader. A refused position ends the benchmark.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "moves/moves.h"
#include "position/position.h"
#include "report/report.h"

// The position the benchmarks set up and work on.
inline Position position;

inline void setboard(const char *placement, int blackmove, const char *castling) {
    makekeys(0x12345678);
    clearposition(position);
    int file = 0, rank = 7;
    for (const char *p = placement; *p != '\0'; p++) {
        if (*p == '/') {
            rank--;
            file = 0;
        } else if (*p >= '1' && *p <= '8') {
            file += *p - '0';
        } else {
            const int type = lettertype(*p);
            placepiece(position, type, makesquare(file++, rank), (*p & 0x20) ? BLACK : WHITE);
        }
    }
    position.blackmove = blackmove;
    for (const char *c = castling; *c != '\0'; c++) {
        if (*c == 'K') position.castle[WHITE][SHORTSIDE] = 1;
        if (*c == 'Q') position.castle[WHITE][LONGSIDE] = 1;
        if (*c == 'k') position.castle[BLACK][SHORTSIDE] = 1;
        if (*c == 'q') position.castle[BLACK][LONGSIDE] = 1;
    }
    MessageSink sink{};
    if (finishsetup(sink, position) != 0) {
        std::fprintf(stderr, "benchmark position refused\n");
        std::exit(1);
    }
}
