// Line and number input of the command loop, and the two ways out of the
// program.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "frontend/input.h"
#include "pgn/collection.h"

int readcmdline(char *cmdline) {
    int c;
    do {
        c = getchar();
    } while (c == ' ' || c == '\t');
    if (c == EOF) quitprogram();
    int len = 0;
    int blank = 0;    // a run of blanks waits to be stored as one space
    int toolong = 0;  // the line did not fit: it is read to its end and dropped
    while (c != '\n' && c != EOF) {
        if (c == '\r') {
            // A carriage return before the line feed belongs to the line end.
            int next = getchar();
            if (next == '\n' || next == EOF) break;
            ungetc(next, stdin);
        }
        if (c == ' ' || c == '\t') {
            blank = 1;
        } else {
            int need = blank ? 2 : 1;
            if (len + need > CMDLINESIZE - 1) {
                toolong = 1;
            } else {
                if (blank) cmdline[len++] = ' ';
                cmdline[len++] = char(c);
            }
            blank = 0;
        }
        c = getchar();
    }
    cmdline[len] = '\0';
    if (toolong) {
        cmdline[0] = '\0';
        fflush(stdout);
        fprintf(stderr, "*** Warning: command line of more than %d characters ignored !\n", CMDLINESIZE - 1);
        return -1;
    }
    return len;
}

int readnumber(const char *text, uint32_t *value) {
    if (text[0] == '\0' || text[0] == ' ') return 1;
    uint32_t v = 0;
    for (const char *p = text; *p != '\0' && *p != ' '; p++) {
        if (*p < '0' || *p > '9') return 1;
        uint32_t digit = uint32_t(*p - '0');
        if (v > (UINT32_MAX - digit) / 10) return 1;  // no value beyond 32 bits
        v = v * 10 + digit;
    }
    *value = v;
    return 0;
}

int quitstatus = 0;

namespace {
RunOutputs *exitoutputs = nullptr;
}

void finishatexit(RunOutputs &outputs) { exitoutputs = &outputs; }

void finishoutputs() {
    if (exitoutputs != nullptr) collectionclose(*exitoutputs);
}

void finishpage() {
    if (exitoutputs != nullptr) collectionpageclose(*exitoutputs);
}

void quitprogram() {
    printf("\n");
    fflush(stdout);
    finishoutputs();
    exit(quitstatus);
}

void errorexit() {
    fflush(stdout);
    finishoutputs();
    fprintf(stderr, "***** Error exit *****\n");
    exit(1);
}
