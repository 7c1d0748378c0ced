// The session's state between commands: the redo list of its position, the
// deepening of b and the announcement of a move made by a command.
#include "frontend/session.h"

#include <cstdio>

void enddeepening(Session &s) {
    s.deepening = 0;
    s.deepply = 0;
}

void announcemove(Session &s, unsigned num, const char *text) {
    s.moved = 1;
    s.lastmovenum = num;
    snprintf(s.lastmovetext, sizeof s.lastmovetext, "%s", text);
}

int sessionmove(Session &s, const MoveList &list, unsigned i) {
    if (playmove(s.pos, list, i) != 0) return 1;
    const Move m = list.move[i];
    if (s.redocount != 0 && s.redo[s.redocount - 1] == m) s.redocount--;
    else s.redocount = 0;
    return 0;
}

void sessiontakeback(Session &s) {
    if (s.pos.omoves == 0) return;
    // A full redo list keeps what it has.
    if (s.redocount < unsigned(MAXHISTORY)) s.redo[s.redocount++] = lastmoveword(s.pos);
    unmakemove(s.pos);
}

int sessionredo(Session &s) {
    if (s.redocount == 0) return 0;
    if (s.pos.omoves >= unsigned(MAXHISTORY)) return 1;
    const Move w = s.redo[--s.redocount];
    // The list only holds moves of the positions ahead; a word that is not
    // legal here all the same is refused and dropped, never made.
    if (!islistedlegal(s.pos, w)) return 1;
    makemove(s.pos, w);
    printfindings(s.sink, checkposition(s.pos));
    return 0;
}

void sessionsetup(Session &s) { s.redocount = 0; }
