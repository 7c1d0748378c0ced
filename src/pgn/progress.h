// The progress lines of a PGN scan, printed from the figures a scan has
// after a game: by the single scan as it goes, and by the parallel scan's
// merger from what each piece's worker recorded at each of its games.
#pragma once

#include <cstdint>

struct ProgressFigures {
    uint64_t games;  // games read so far, this one included
    uint64_t line;   // the reader's line and bytes after it
    uint64_t bytes;
    uint64_t totalmoves;  // the file's totals so far
    uint64_t legalmoves;
    uint64_t maxmoves;
    uint64_t maxlegal;
    int sizeknown;  // the file's size is known: a percentage is shown
    double size;    // the file's size on disk
    double done;    // how far into it: the bytes read, or for a compressed
                    // file the compressed bytes consumed
};

// Whether a line is printed after the given number of games.
bool progressdue(uint32_t verbose, uint64_t games);
// Prints the line that is due (on stderr, ended by a carriage return).
void printprogress(uint32_t verbose, const ProgressFigures &f);
