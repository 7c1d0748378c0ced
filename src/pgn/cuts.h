// Where a PGN text may be cut into pieces that are checked apart: the line
// count of a stretch by the reader's own line-end rule, and the search for
// the next line where a game seems to start. The search only proposes; the
// scan of the piece before a cut confirms it (pgnatgamestart), so a wrong
// guess costs time and never an output byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pgn/ringspan.h"

// Line ends in bytes[0..n), which starts at the start of a line: a run of
// CRs with an optional LF after it counts once, and so does a lone LF.
uint64_t countlineends(const char *bytes, size_t n);

// A search running over bytes as they arrive. It proposes a line that
// begins with a tag ([Name "value"], as pgntagline has it) when the last
// line before it that the reader does not skip (neither blank nor an
// escape line starting with '%') does not begin with '[': where a game's
// move text ends and the next header begins, not a blank line inside a
// header. Started inside a line, it passes that line by; its first line
// with text is never proposed, since it has not seen the line before it.
// Where the search's pos stands.
constexpr int CUT_UNSEEN = 0;     // in the line it started in
constexpr int CUT_LINESTART = 1;  // at the start of a line
constexpr int CUT_INLINE = 2;     // in a line looked at from its start

struct CutSearch {
    uint64_t pos;        // the next byte to look at
    uint64_t linestart;  // where the line at pos began (CUT_INLINE)
    int state;
    int candidate;  // the line at pos is proposed
    int known;      // a line with text was seen
    int bracket;    // ... and it began with '['
};

// A proposed cut: the line's first byte, and the end of the bytes that a
// scan of the piece before it reads to confirm it (the line, its line end
// and the look-ahead byte after that).
struct Cut {
    uint64_t start;
    uint64_t need;
};

// Starts a search at from; linestart says that a line begins there, which
// is then looked at like any other.
void cutsearchstart(CutSearch *search, uint64_t from, int linestart);
// Goes on over window[0..end - begin), the bytes from offset begin to end
// (the search's pos lies in between), which may wrap as a ring holds them.
// 1 with *cut set when a cut is found; 0 when the bytes ran out first. With
// final, no byte comes after end.
int findcut(CutSearch *search, RingSpan window, uint64_t begin, uint64_t end, bool final, Cut *cut);
