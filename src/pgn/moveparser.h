// The algebraic move parser: a move text in any of the usual forms matched
// against the current move list.
#pragma once


// 0 with index set to the one legal move the text names, non-zero otherwise.
int parsemove(const char *text, unsigned *index);
// KIND_SHORT or KIND_LONG when the text is written as a castling (O-O,
// 0-0-0, o-o+, ...), whether or not it is legal here; 0 otherwise.
int castlingtext(const char *text);
