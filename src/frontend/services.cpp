// State shared between the command loop and the commands it hands over to:
// the run's settings, the deepening state of b, the hash check after a
// search and the announcement of a move made by a command.
#include <cstdio>
#include <cstring>

#include "frontend/console.h"

uint32_t verboselevel = 4;
uint32_t seed = 0x12345678;
int quitflag = 0;
int alsostdout = 0;
int stdoutonly = 0;

int deepening = 0;
unsigned deepply = 0;

int movedflag = 0;
unsigned lastmovenum = 0;
char lastmovetext[LASTMOVESIZE];

void enddeepening() {
    deepening = 0;
    deepply = 0;
}

void hashcheck(HashKey saved) {
    if (position.hash == saved) return;
    printf("***** Hashing error ! Expected: ");
    printkey(saved);
    printf(", Got: ");
    printkey(position.hash);
    printf(" !\n");
}

void announcemove(unsigned num, const char *text) {
    movedflag = 1;
    lastmovenum = num;
    snprintf(lastmovetext, sizeof lastmovetext, "%s", text);
}
