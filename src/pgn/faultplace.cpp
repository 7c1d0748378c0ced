// The place of a move fault, read while its message is reported: the game
// parser stands on the position before the word it could not play, with the
// word just read from the reader's current line.
#include "pgn/faultplace.h"

#include <cstring>

#include "fen/fen.h"
#include "pgn/reader.h"
#include "pgn/gamechecker.h"

namespace {

// The context kept on either side of the word: enough for a few moves.
constexpr size_t CONTEXTBYTES = 60;

// Where the context may be cut: a space or a tab.
bool spaceortab(char c) { return c == ' ' || c == '\t'; }

std::string squarename(Square sq) { return {char('a' + filenum(sq)), char('1' + ranknum(sq))}; }

// The last move from the history: its origin is kept there, and its piece
// still stands on the target (the side to move has not moved since).
std::string lastmove(const Position &pos) {
    if (pos.omoves == 0) return {};
    const HistoryEntry e = pos.history[pos.omoves - 1];
    const Square to = pos.pieces[sidetomove(pos) ^ 1][histnum(e)].pos;
    return squarename(histfrom(e)) + squarename(to);
}

}  // namespace

FaultPlace takefaultplace(const GameChecker &c) {
    FaultPlace place;
    char fen[FENSTRSIZE];
    makefenstr(c.pos, fen, sizeof fen);
    place.fen = fen;
    place.lastmove = lastmove(c.pos);

    const PgnReader &rd = c.reader;
    place.word.assign(rd.token, rd.toklen);
    // The word was read last: it ends at the cursor, unless the parser has
    // moved on (then only the word is known).
    if (rd.cursor > rd.linelen || rd.cursor < rd.toklen ||
        memcmp(rd.linebuf + rd.cursor - rd.toklen, rd.token, rd.toklen) != 0)
        return place;
    const size_t start = rd.cursor - rd.toklen;
    // Cut at a blank, so that no move is shown in part.
    size_t from = start > CONTEXTBYTES ? start - CONTEXTBYTES : 0;
    while (from > 0 && from < start && !spaceortab(rd.linebuf[from - 1])) from++;
    size_t to = rd.linelen - rd.cursor > CONTEXTBYTES ? rd.cursor + CONTEXTBYTES : rd.linelen;
    while (to < rd.linelen && to > rd.cursor && !spaceortab(rd.linebuf[to])) to--;
    place.before.assign(rd.linebuf + from, start - from);
    place.after.assign(rd.linebuf + rd.cursor, to - rd.cursor);
    place.cutbefore = from > 0;
    place.cutafter = to < rd.linelen;
    return place;
}
