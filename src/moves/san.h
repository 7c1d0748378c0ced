// The SAN matcher: a move text in any of the usual forms (SAN and the
// forgiving variants people type) matched against the moves of the current
// position.
#pragma once

#include "position/position.h"

// 0 with index set to the one legal move the text names in the caller's list
// of the position, non-zero otherwise.
int parsemove(Position &pos, const MoveList &list, const char *text, unsigned *index);
// The same without a list: 0 with move set to the word the list would
// hold for that move, non-zero otherwise.
int parsemoveword(Position &pos, const char *text, Move *move);
// For a caller that makes the move at once and takes makemove's refusal of
// it as no move at all (the legality test is then not made twice): as
// parsemoveword, except that a text that fits a single candidate names it
// unjudged, answered PARSE_UNJUDGED.
constexpr int PARSE_UNJUDGED = 2;
int parsemovetomake(Position &pos, const char *text, Move *move);
// KIND_SHORT or KIND_LONG when the text is written as a castling (O-O,
// 0-0-0, o-o+, ...), whether or not it is legal here; 0 otherwise.
int castlingtext(const char *text);
