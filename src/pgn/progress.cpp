// Progress lines: with bit 2 every 128 games the legal-move figures, else
// with bit 4 every 512 games the byte figures, with a percentage when the
// file's size is known.
#include "pgn/progress.h"

#include <cstdio>

#include "pgn/verbose.h"

namespace {

constexpr uint64_t LINEPROGRESS = 128;    // games between progress lines with bit 2
constexpr uint64_t BYTEPROGRESS = 512;    // games between progress lines with bit 4
constexpr double SMALLFILE = 16777216.0;  // below this the percentage has no decimals

bool linedue(uint32_t verbose, uint64_t games) { return games % LINEPROGRESS == 0 && (verbose & VERBOSE_LEGAL); }

double percent(const ProgressFigures &f) { return f.size > 0 ? 100.0 * f.done / f.size : 100.0; }

}  // namespace

bool progressdue(uint32_t verbose, uint64_t games) {
    return linedue(verbose, games) || (games % BYTEPROGRESS == 0 && (verbose & VERBOSE_PROGRESS));
}

void printprogress(uint32_t verbose, const ProgressFigures &f) {
    if (linedue(verbose, f.games)) {
        if (f.sizeknown)
            fprintf(stderr, "%4.1f%%: Line %lu, game %lu, %lu moves, %lu pos, max %lu, %lu\r", percent(f),
                    (unsigned long)f.line, (unsigned long)f.games, (unsigned long)f.totalmoves,
                    (unsigned long)f.legalmoves, (unsigned long)f.maxmoves, (unsigned long)f.maxlegal);
        else
            fprintf(stderr, "Line %lu, game %lu, %lu moves, %lu pos, max %lu, %lu\r", (unsigned long)f.line,
                    (unsigned long)f.games, (unsigned long)f.totalmoves, (unsigned long)f.legalmoves,
                    (unsigned long)f.maxmoves, (unsigned long)f.maxlegal);
    } else if (f.sizeknown) {
        fprintf(stderr,
                f.size < SMALLFILE ? "%2.0f%%: Byte %lu, Line %lu, game %lu, %lu moves, max %lu\r"
                                   : "%4.1f%%: Byte %lu, Line %lu, game %lu, %lu moves, max %lu\r",
                percent(f), (unsigned long)f.bytes, (unsigned long)f.line, (unsigned long)f.games,
                (unsigned long)f.totalmoves, (unsigned long)f.maxmoves);
    } else {
        fprintf(stderr, "Byte %lu, Line %lu, game %lu, %lu moves, max %lu\r", (unsigned long)f.bytes,
                (unsigned long)f.line, (unsigned long)f.games, (unsigned long)f.totalmoves,
                (unsigned long)f.maxmoves);
    }
}
