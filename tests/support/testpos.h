// Helpers for the unit tests of every folder: a position from a FEN string
// (without the fen/ library), a perft counter over the move core, and capture
// of stdout and stderr.
#pragma once

#include <cstdint>
#include <string>

#include "moves/moves.h"
#include "position/position.h"

// The position the tests set up and work on.
extern Position &position;

// The default seed of the tool; the test programs make their key tables
// from it once, as main does for a run.
constexpr uint32_t TESTSEED = 0x12345678;

// Builds the position of a FEN record (placement, side, castling, en passant
// and the two counters; missing trailing fields take their defaults) through
// clearposition, placepiece and finishsetup. Returns finishsetup's result; a
// malformed record or a 17th piece of a colour fails the test and returns -1.
int trysetfen(const char *fen);
// As trysetfen, and the set-up must succeed (a failure fails the test).
void setfen(const char *fen);

// The list of the current position, generated afresh.
MoveList movesof();

// Counts the legal move sequences of the given length from the current
// position with genmoves/makemove/unmakemove, a list for each node. The
// position is as before afterwards.
uint64_t perft(int depth);

// A move word of the current list as origin and target with its flag bits
// when they are not 0 ("e2e4/5", "e7e8/7"); the origin is read from the side
// to move's record, so the word must belong to the current position.
std::string wordtext(Move m);
// Index in the current position's list of the word whose wordtext is text, -1 if none.
int findword(const char *text);

// Everything the position model keeps between moves, for comparing the
// position before and after a make/unmake pair (records of both colours,
// both lists in their order, flags, en passant, counters and the key).
struct PositionSnapshot {
    uint8_t board[BOARDSIZE];
    Bitboard occupied[2];
    Bitboard pieceset[2][8];
    PieceRecord pieces[2][MAXPIECES];
    uint8_t npieces[2];
    uint8_t listnum[2][MAXPIECES];  // record numbers in list order
    int listlen[2];
    int32_t blackmove;
    int32_t castle[2][2];
    Square enpassant;
    HashKey hash;
    uint32_t omoves, movenum;
};
PositionSnapshot snapshot();
// Empty when equal, otherwise the first difference in words.
std::string comparesnapshots(const PositionSnapshot &a, const PositionSnapshot &b);
// Whether the sets of squares beside the board hold exactly its cells.
bool setsmatchboard();

// The tests' message sink: it prints on the streams, which capture() reads.
struct MessageSink;
MessageSink &testsink();

// Runs fn and returns what it printed on stdout and on stderr, separately.
struct Captured {
    std::string out;
    std::string err;
};
template <typename Fn>
Captured capture(Fn fn);
void startcapture();
Captured endcapture();
template <typename Fn>
Captured capture(Fn fn) {
    startcapture();
    fn();
    return endcapture();
}
// Only stdout, for the many routines that print nothing else.
template <typename Fn>
std::string capturestdout(Fn fn) { return capture(fn).out; }
