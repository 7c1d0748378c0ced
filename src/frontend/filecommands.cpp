// The file commands r, w and R: a FEN or EPD record read, the position
// written as FEN, a PGN file checked. The readers and the writer live in
// fen/ and pgn/; here is what the session does around them.
#include "frontend/filecommands.h"

#include "fen/fen.h"
#include "frontend/input.h"
#include "frontend/interrupt.h"
#include "frontend/session.h"
#include "pgn/scan.h"
#include "pgn/stats.h"
#include "position/position.h"
#include "report/settings.h"

// A file that cannot be read, or that is no position, is reported and the
// session goes on as it was: the game played so far is not lost.
void readfencommand(Session &s, const char *arg) {
    const Position saved = s.pos;
    if (readfen(s.pos, arg, 1) != 0) {
        s.pos = saved;
        return;
    }
    sessionsetup(s);
    enddeepening(s);
}

// A failure is reported by writefen, which leaves no file behind.
void writefencommand(Session &s, const char *arg) { writefen(s.pos, arg); }

// A scan leaves the final position of the file's last game, so the root
// moves and scores that b keeps belong to another position: the deepening
// starts afresh, as after r. A scan that fails leaves the position of
// before the command.
void scanpgncommand(Session &s, const char *arg) {
    const Position saved = s.pos;
    armstop();
    const int rc = scanpgn(arg, settings.verbose);
    disarmstop();
    if (rc != 0) {
        s.pos = saved;
        if (rc == SCANSTOPPED) reportinterrupted();
        return;
    }
    notecheck();
    sessionsetup(s);
    enddeepening(s);
}

void notecheck() {
    if (settings.strict && pgntotals.messages > 0) quitstatus = 2;
}
