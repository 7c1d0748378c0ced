// State shared between the command loop and the commands it hands over to:
// the deepening state of b and the announcement of a move made by a command.
#include "frontend/session.h"

#include <cstdio>

int deepening = 0;
unsigned deepply = 0;

int movedflag = 0;
unsigned lastmovenum = 0;
char lastmovetext[LASTMOVESIZE];

void enddeepening() {
    deepening = 0;
    deepply = 0;
}

void announcemove(unsigned num, const char *text) {
    movedflag = 1;
    lastmovenum = num;
    snprintf(lastmovetext, sizeof lastmovetext, "%s", text);
}
