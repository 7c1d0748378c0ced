// The file commands r, w and R: a FEN or EPD record read, the position
// written as FEN, a PGN file checked. The readers and the writer live in
// fen/ and pgn/; here is what the session does around them.
#include "frontend/filecommands.h"

#include "fen/fen.h"
#include "frontend/input.h"
#include "frontend/interrupt.h"
#include "frontend/session.h"
#include "pgn/scan.h"
#include "pgn/gamechecker.h"
#include "pgn/stats.h"
#include "position/position.h"

// A file that cannot be read, or that is no position, is reported and the
// session goes on as it was: the game played so far is not lost.
void readfencommand(Session &s, const char *arg) {
    const Position saved = s.pos;
    if (readfen(s.sink, s.pos, arg, 1) != 0) {
        s.pos = saved;
        return;
    }
    sessionsetup(s);
    enddeepening(s);
}

// A failure is reported by writefen, which leaves no file behind.
void writefencommand(Session &s, const char *arg) { writefen(s.pos, arg); }

// The scan checks the games on a position of its own, which starts as the
// session's and ends as the final position of the file's last game; the
// session takes it over, so the root moves and scores that b keeps belong to
// another position: the deepening starts afresh, as after r. A scan that
// fails leaves the session's position as it was.
void scanpgncommand(Session &s, const char *arg) {
    s.checker->pos = s.pos;
    armstop();
    const int rc = scanpgn(*s.checker, arg, s.settings.verbose, s.outputs, {s.settings.jobs, s.settings.piecebytes});
    disarmstop();
    if (rc != 0) {
        if (rc == SCANSTOPPED) reportinterrupted();
        return;
    }
    s.pos = s.checker->pos;
    notecheck(s);
    sessionsetup(s);
    enddeepening(s);
}

void notecheck(const Session &s) {
    if (s.settings.strict && s.checker->totals.messages > 0) quitstatus = 2;
}
