// The end of every game: the end token against the Result tag, the result
// against a mate or stalemate on the board and its tally, and the report of
// a game that cannot be followed, and the skip past it. The tallies
// themselves are stats.cpp's.
#include <cstdio>
#include <cstring>

#include "moves/moves.h"
#include "pgn/diagnose.h"
#include "pgn/gameend.h"
#include "pgn/gamechecker.h"
#include "pgn/reader.h"
#include "pgn/skip.h"
#include "pgn/stats.h"
#include "pgn/verbose.h"
#include "report/report.h"
#include "report/stop.h"
#include "stream/instream.h"

namespace {

bool isresult(int r) { return r >= RESULT_WHITE && r <= RESULT_UNKNOWN; }

// The game's result to its consumers (the echo), or that it has none.
void echo(const PgnGame *g, const char *s) { g->events->result(s); }
void echolineend(const PgnGame *g) { g->events->result(nullptr); }

// The board has no legal move left: count the mate or stalemate and, with
// bit 8, hold the result against it.
void realend(const GameChecker &c, const PgnGame *g, int result) {
    const PgnReader &rd = c.reader;
    const int side = c.pos.blackmove;
    const bool mated = incheck(c.pos, side) != 0;
    g->events->boardend(side, mated);
    if (!(g->verbose & VERBOSE_WARNALL)) return;

    const char *real = !mated ? "stalemate" : side == WHITE ? "white mated"
                                                            : "black mated";
    const int fitting = !mated ? RESULT_DRAW : side == WHITE ? RESULT_BLACK
                                                             : RESULT_WHITE;
    if (result == fitting) return;
    if (result >= RESULT_WHITE && result <= RESULT_BLACK) pgnsay(rd, Diag::RESULT_DIFFERS, result, 0, real);
    else pgnsay(rd, Diag::RESULT_KNOWN, result, 0, real);
}

}  // namespace

int pgnresult(const char *text) {
    if (strcmp(text, "1-0") == 0) return RESULT_WHITE;
    if (strcmp(text, "1/2-1/2") == 0) return RESULT_DRAW;
    if (strcmp(text, "0-1") == 0) return RESULT_BLACK;
    if (strcmp(text, "*") == 0) return RESULT_UNKNOWN;
    if (strcmp(text, "?") == 0) return RESULT_QUERY;
    if (strcmp(text, "1/2") == 0) return RESULT_HALF;
    return RESULT_NONE;
}

int pgnend(GameChecker &c, PgnGame *g) {
    PgnReader &rd = c.reader;
    // Step 1. The end token: the word the move text could not play, if any.
    const size_t start = rd.cursor;
    if (rd.cursor >= rd.linelen || rd.linebuf[rd.cursor] == '[') {
        rd.toklen = 0;
        rd.token[0] = '\0';
    } else if (pgnword(rd) < 0) {
        return pgnfatal(c, g);
    }
    const char *token = rd.token;

    // Step 2. The end token against the Result tag.
    int end = pgnresult(token);
    if (end == RESULT_HALF) {
        pgnsay(rd, Diag::END_TOKEN, token);
        end = RESULT_DRAW;
    }
    const int tag = g->tagresult;
    const bool content = g->tagsseen || g->plies != 0;
    int result = -1;  // none: a game without content

    if (isresult(end)) {
        echo(g, token);
        if (isresult(tag) && tag != end) {
            pgnsay(rd, Diag::END_MISMATCH, g->resulttext, token);
            result = end == RESULT_UNKNOWN ? tag : tag == RESULT_UNKNOWN ? end
                                                                         : RESULT_QUERY;
        } else {
            result = end;
            if (tag == end && end == RESULT_UNKNOWN && (g->verbose & VERBOSE_STAR)) {
                pgnsay(rd, Diag::RESULT_STAR);
            }
        }
    } else if (end == RESULT_QUERY) {
        if (isresult(tag)) echo(g, g->resulttext);
        else echolineend(g);
        pgnsay(rd, Diag::RESULT_QUERY);
        result = isresult(tag) ? tag : RESULT_UNKNOWN;
    } else {
        const bool word = token[0] != '\0';  // a word that is neither a move nor a result
        if (isresult(tag)) {
            echo(g, g->resulttext);
            if (g->verbose & VERBOSE_WARNALL) {
                Diagnostic d = pgndiag(rd, Diag::NO_END_RESULT);
                if (word) d.kind = DiagKind::ILLEGAL_MOVE;  // one fault: the word that is no move
                diagnose(*rd.sink, d);
            }
            result = tag;
        } else if (content) {
            echolineend(g);
            if (g->verbose & VERBOSE_WARNALL) {
                Diagnostic d = pgndiag(rd, Diag::NO_RESULT);
                if (word) d.kind = DiagKind::ILLEGAL_MOVE;  // one fault: the word that is no move
                diagnose(*rd.sink, d);
            }
            result = tag == RESULT_QUERY ? RESULT_UNKNOWN : RESULT_NONE;
        }
        if (word) {
            pgnsay(rd, content ? Diag::END_TOKEN : Diag::SYNTAX_WORD, token);
            rd.cursor = start;
            if (pgnskiptotag(rd, rd.line) < 0) return pgnfatal(c, g);
        }
    }

    // Step 3. Nothing that counts as a game: undo the start position's count.
    if (!content) {
        if (g->verbose & VERBOSE_LEGAL) {
            c.totals.positions--;
            c.totals.legalmoves -= STARTLEGAL;
        }
        return 100;
    }

    // Step 4. The board's verdict, the tallies, the length.
    if ((g->verbose & VERBOSE_LEGAL) && g->legal <= 0) realend(c, g, result);
    g->events->gameend(result, g->plies);
    if (g->plies == 0) pgnsay(rd, Diag::NO_MOVES);
    c.totals.totalmoves += g->plies;
    if (g->plies > c.totals.maxmoves) {
        c.totals.maxmoves = g->plies;
        c.totals.maxmovesgame = c.totals.games + 1;
        c.totals.maxmovesline = rd.line;
    }
    return 0;
}

int pgnfatal(GameChecker &c, const PgnGame *game) {
    const PgnReader &rd = c.reader;
    // A read stopped by Ctrl-C is no error of the game (with -j the reader's
    // source gives up without a fault of the stream).
    if (stoprequested || (rd.in != nullptr && streamfault(rd.in) == StreamFault::STOPPED)) return -1;
    pgnsay(rd, Diag::UNREADABLE, long(game->plies));
    return -1;
}

int pgnskipgame(GameChecker &c, const PgnGame *game, int inheader) {
    PgnReader &rd = c.reader;
    const uint64_t start = rd.line;
    if (inheader) {
        // The rest of the header: the lines that begin with '['.
        for (;;) {
            const int rc = pgngetline(rd);
            if (rc < 0) return pgnfatal(c, game);
            if (rc == 1) return pgnskipped(rd, start, 1);
            if (pgnbracketat(rd) == rd.linelen) break;
        }
    }
    int rc = pgnskiptotag(rd, start);
    if (rc >= 0) return rc;
    return pgnfatal(c, game);
}
