// The echo of bit 1, a consumer of the game checker's events.
#include "pgn/echo.h"

#include <cstdio>
#include <cstring>

#include "pgn/game.h"
#include "report/report.h"

namespace {

constexpr int NUMTEXTSIZE = 16;

}  // namespace

void PgnEcho::readstart() {
    column = 0;
    printout(*sink, "\n");
}

void PgnEcho::tag(const char *token) { printout(*sink, "[%s]\n", token); }

void PgnEcho::movesstart() { column = ECHOWIDTH; }

void PgnEcho::move(const Position &after, const char *text) {
    // White's moves carry their number; Black has moved when White is to move.
    char number[NUMTEXTSIZE] = "";
    if (after.blackmove) snprintf(number, sizeof number, "%u. ", unsigned(after.movenum));
    const int len = int(strlen(number) + strlen(text));
    if (column + len < ECHOWIDTH) {
        printout(*sink, " %s%s", number, text);
        column += len + 1;
    } else {
        printout(*sink, "\n%s%s", number, text);
        column = len;
    }
}

// Behind the moves when it fits, else on a line of its own; without a
// result, the moves' line is ended.
void PgnEcho::result(const char *text) {
    if (text == nullptr) {
        if (column > 0) printout(*sink, "\n");
    } else if (column + int(strlen(text)) < ECHOWIDTH) {
        printout(*sink, " %s\n", text);
    } else {
        printout(*sink, "\n%s\n", text);
    }
}
