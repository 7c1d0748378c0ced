// The algebraic move parser: a move text in any of the usual forms matched
// against the current move list.
#pragma once


// 0 with index set to the one legal move the text names, non-zero otherwise.
int parsemove(const char *text, unsigned *index);
