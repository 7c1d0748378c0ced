// The file commands r, w and R: a FEN or EPD record read, the position
// written as FEN, a PGN file checked. The readers and the writer live in
// fen/ and pgn/; here is what the session does around them.
#include "frontend/filecommands.h"

#include "fen/fen.h"
#include "frontend/input.h"
#include "frontend/session.h"
#include "pgn/scan.h"
#include "report/settings.h"

void readfencommand(const char *arg) {
    int result = readfen(arg, 1, settings.seed);
    if (result == 1) errorexit();
    if (result == 0) enddeepening();
}

void writefencommand(const char *arg) {
    if (writefen(arg) == 1) errorexit();
}

// A scan leaves the final position of the file's last game, so the root
// moves and scores that b keeps belong to another position: the deepening
// starts afresh, as after r.
void scanpgncommand(const char *arg) {
    if (scanpgn(arg, settings.verbose, settings.seed) != 0) errorexit();
    enddeepening();
}
