// Playing moves by their text, for tests that walk a short game.
#pragma once

// Plays, with playmove, the move of the position's list whose text (without its
// check or mate mark) is text; fails the test and returns 1 when none fits.
int playtext(const char *text);
// Plays the blank-separated moves in turn; stops at the first that fails.
int playline(const char *moves);
