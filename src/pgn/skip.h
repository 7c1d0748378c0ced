// What the reader passes over without checking it: comments, variations
// that are not followed, and the rest of a game given up.
#pragma once

#include <cstdint>

struct PgnReader;

// Where a block ended.
constexpr int BLOCK_CLOSED = 0;
constexpr int BLOCK_ATEOF = 1;
constexpr int BLOCK_OPEN = 2;  // never closed: the next game starts where the cursor stands

// The cursor stands on the block's opening character; nest is '(' for a
// variation (whose close is ')') and 0 for a comment (close '}'). A
// comment ends at its '}' whatever lines it holds; one never closed is
// known where it runs into the next game: a line that begins with a tag
// (its header's tag and blank lines may follow), then a line that begins
// with a move number and holds no '}'. The game it stands in ends there
// (BLOCK_OPEN, reported unless quiet) and that move text is read as the
// next game's: so it costs its own game and the header of the next. A
// variation passed over ends, unclosed, at a line that begins with a tag.
// BLOCK_ATEOF at the end of the file (reported unless quiet), -1 when the
// input failed.
int pgnskipblock(PgnReader &rd, char close, char nest, int quiet);
// Skips the rest of a game given up, from the rest of the current line on,
// to its end: a line whose last word is a result token, followed by a blank
// line or a line that begins with a tag, or the next line that begins with
// a tag, whichever comes first; the next game starts at the first visible
// character after it. 0 there, 1 at the end of the file, -1 on an input
// failure. The report names start as the line the skip began in.
int pgnskiptotag(PgnReader &rd, uint64_t start);
// The same skip unreported, for a game that is not checked: 0, 1 or -1.
int pgnpassgame(PgnReader &rd);
// Reports the end of a skip that began in line start: at the next header
// (rc 0) or at the end of the file (rc 1). Returns rc.
int pgnskipped(const PgnReader &rd, uint64_t start, int rc);
