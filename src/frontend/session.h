// State of the interactive session shared between the command loop and the
// command handlers: the deepening of b, and the move a command made, which
// the loop shows on its next pass.
#pragma once

extern int deepening;     // 1 while repeated b commands deepen
extern unsigned deepply;  // current ply of the deepening, from 0
void enddeepening();

// A command made move number num with text; the loop shows the position next.
void announcemove(unsigned num, const char *text);
extern int movedflag;
extern unsigned lastmovenum;
constexpr int LASTMOVESIZE = 16;  // a move text (at most 7 characters) and its terminator, with room to spare
extern char lastmovetext[LASTMOVESIZE];
