// The game parser: one game's header of tags, then its move text replayed on
// the checker's position, with the optional echo (bit 1), the compare of every
// move as written with our own text (bit 16) and the legal counts and move
// statistics (bits 2 and 64). What happens at the game's end is gameend.cpp's.
#include <cstdio>
#include <cstring>

#include "moves/moves.h"
#include "moves/san.h"
#include "pgn/diagnose.h"
#include "pgn/game.h"
#include "pgn/gamechecker.h"
#include "pgn/gameend.h"
#include "pgn/header.h"
#include "pgn/lexis.h"
#include "pgn/reader.h"
#include "pgn/skip.h"
#include "pgn/stats.h"
#include "pgn/tokens.h"
#include "pgn/verbose.h"
#include "report/report.h"

namespace {

// The history holds MAXHISTORY entries, and the legal count and the move
// text each make one more move on top of the game's; so a game may have at
// most this many plies.
constexpr uint32_t MAXGAMEPLIES = MAXHISTORY - 1;

constexpr int PLAYTEXTSIZE = MOVETEXTSIZE + 8;  // our text of the move played, with room to spare

// What the helpers below return when the game goes on, and when the word
// turned out to be no move (it is read again as the end token); anything
// else is the result pgngame returns at once.
constexpr int GOON = 2;
constexpr int NOMOVE = 3;

// The moves are made without the move list of each position: the parser
// finds a word without it and the legal count does not read it, so a list is
// built only where it is read (our move text for the echo and the check).

// playmove's work on a word: the same refusals.
int makegamemove(Position &pos, Move m) {
    if (pos.omoves >= unsigned(MAXHISTORY)) return 1;
    if (makemove(pos, m)) {
        unmakemove(pos);
        return 1;
    }
    return 0;
}

// Our text of a word, read from the list of the position.
void wordtext(Position &pos, Move m, char *text) {
    MoveList ml;
    genmoves(pos, ml);
    unsigned i = 0;
    while (i < ml.moves && ml.move[i] != m) i++;
    movetext(pos, ml, i, text, 1);
}

// Whether the move of a word can be made unjudged: makemove's refusal then
// means that the word names no move, as the parser's test would have said.
// Where something comes between parse and make (our move text, the warning
// about the game's length, a refusal for the history) the parser judges.
bool makejudges(const Position &pos, uint32_t verbose) {
    return !(verbose & (VERBOSE_ECHO | VERBOSE_CHECK)) && pos.omoves < MAXGAMEPLIES;
}

// Plays the move the word named; unjudged, a move makemove refuses is none.
int playword(GameChecker &c, PgnGame *g, Move move, bool unjudged) {
    PgnReader &rd = c.reader;
    Position &pos = c.pos;
    const uint32_t verbose = g->verbose;
    char text[PLAYTEXTSIZE];
    text[0] = '\0';
    if (pos.omoves >= MAXGAMEPLIES) {
        pgnsay(rd, Diag::GAME_TOO_LONG, long(MAXGAMEPLIES));
        return pgnskipgame(c, g, 0);
    }
    if (verbose & (VERBOSE_ECHO | VERBOSE_CHECK)) wordtext(pos, move, text);
    if (makegamemove(pos, move) != 0) {
        if (unjudged) return NOMOVE;
        pgnsay(rd, Diag::ILLEGAL_MOVE, rd.token);
        return pgnskipgame(c, g, 0);
    }
    g->lastmove = move;
    if (g->events->wantsmoves) g->events->move(pos, text);
    if (verbose & VERBOSE_CHECK) {
        if (strcmp(rd.token, text) != 0) {
            size_t len = strlen(text);
            bool stalemate = len > 0 && text[len - 1] == '=' && strncmp(rd.token, text, len - 1) == 0;
            if (!stalemate) {
                pgnsay(rd, Diag::NOTATION, rd.token, text);
            }
        }
    }
    g->plies++;
    if (verbose & VERBOSE_LEGAL) {
        g->legal = countlegal(c, g->plies);
        if (g->events->wantsmoves) g->events->counted(pos, g->lastmove, g->legal);
    }
    return GOON;
}

// A fault that leaves the game unreadable: reported, and the game given up.
int giveup(GameChecker &c, const PgnGame *g, int inheader) {
    pgnfatal(c, g);
    return pgnskipgame(c, g, inheader);
}

// Takes back the last move makegamemove made, the halfmove clock with it.
void takegamemove(Position &pos) { unmakemove(pos); }

// A variation ends: its moves taken back and the move it stood for made
// again, which was made in this very position before.
void closevariation(Position &pos, PgnGame *g) {
    const PgnLine &l = g->lines[g->depth];
    for (uint32_t k = 0; k < l.made; k++) takegamemove(pos);
    if (l.replaced != 0) makegamemove(pos, l.replaced);
    g->depth--;
}

// Every open variation closed: the position is the main line's again.
void closevariations(Position &pos, PgnGame *g) {
    while (g->depth > 0) closevariation(pos, g);
}

// A variation given up or passed over ends where the skip did; the game
// ends with it when the skip ran into the next game or the file's end.
int afterskip(GameChecker &c, PgnGame *g, int rc, bool own) {
    if (rc == BLOCK_CLOSED) {
        if (own) closevariation(c.pos, g);
        return GOON;
    }
    closevariations(c.pos, g);
    if (rc == BLOCK_OPEN) return 0;  // the game ends where the next one starts
    if (rc == BLOCK_ATEOF) return pgnskipgame(c, g, 0);
    return pgnfatal(c, g);
}

// A '(' read: a variation that stands for the move before it in the line being
// followed, played from the position before that move. Nested deeper than
// the lines kept, it is passed over unchecked.
int openvariation(GameChecker &c, PgnGame *g) {
    PgnReader &rd = c.reader;
    if (g->depth == MAXVARIATIONS) {
        rd.cursor--;  // the skip starts on the '('
        return afterskip(c, g, pgnskipblock(rd, ')', '(', 0), false);
    }
    const Move before = g->depth == 0 ? (g->plies > 0 ? g->lastmove : 0) : g->lines[g->depth].last;
    if (before != 0) takegamemove(c.pos);
    g->lines[++g->depth] = PgnLine{before, 0, 0, rd.line};
    return GOON;
}

// A word inside a variation: its move made, or the rest of the variation
// passed over after one warning. Variation moves count nowhere.
int variationword(GameChecker &c, PgnGame *g) {
    PgnReader &rd = c.reader;
    Position &pos = c.pos;
    PgnLine &l = g->lines[g->depth];
    Move move = 0;
    const int parsed = parsemovetomake(pos, rd.token, &move);
    bool made = false;
    if (parsed == 0 || parsed == PARSE_UNJUDGED) {
        // With the history full the variation is passed over unchecked.
        if (pos.omoves >= MAXGAMEPLIES) {
            rd.cursor--;
            return afterskip(c, g, pgnskipblock(rd, ')', '(', 1), true);
        }
        made = makegamemove(pos, move) == 0;
    }
    if (!made) {
        pgnsay(rd, Diag::VARIATION_ILLEGAL, rd.token);
        rd.cursor--;  // the skip steps on from the word's last character
        return afterskip(c, g, pgnskipblock(rd, ')', '(', 0), true);
    }
    l.made++;
    l.last = move;
    return GOON;
}

// A move number: checked against the position's, shifted to the text's
// numbering after the one report a game gets.
int movenumber(GameChecker &c, PgnGame *g, const PgnToken &t) {
    if (t.value < 0) return pgnskipgame(c, g, 0);
    if (!t.dotted) pgnsay(c.reader, Diag::MISSING_DOT);
    const int number = t.value;
    const unsigned movenum = c.pos.movenum;
    const int64_t expected = int64_t(movenum) + g->numbershift;
    if (number != expected && !g->numberwarned) {
        pgnsay(c.reader, Diag::MOVE_NUMBER, number, long(movenum));
        g->numberwarned = 1;
        g->numbershift = int32_t(number - int64_t(movenum));
    }
    return GOON;
}

// A word of the main line: a move played, or (NOMOVE) the end token.
int mainword(GameChecker &c, PgnGame *g, size_t start) {
    PgnReader &rd = c.reader;
    Position &pos = c.pos;
    Move move;
    int parsed = parsemovetomake(pos, rd.token, &move);
    if (parsed == PARSE_UNJUDGED && !makejudges(pos, g->verbose)) parsed = movelegal(pos, move) ? 0 : 1;
    if (parsed != 0 && parsed != PARSE_UNJUDGED) {
        rd.cursor = start;  // read again as the end token
        return NOMOVE;
    }
    const int rc = playword(c, g, move, parsed == PARSE_UNJUDGED);
    if (rc == NOMOVE) rd.cursor = start;
    return rc;
}

// A game of another variant: one note, and its move text passed over to
// the game's end unchecked. It counts as a game.
int variantgame(GameChecker &c, PgnGame *g) {
    PgnReader &rd = c.reader;
    Diagnostic d = pgndiag(rd, Diag::VARIANT_GAME);
    d.word = g->variant;
    diagnose(*rd.sink, d);
    if (rd.linebuf[rd.cursor] == '[' && pgntagline(rd)) return 0;
    const int rc = pgnpassgame(rd);
    return rc < 0 ? pgnfatal(c, g) : 0;
}

int readgame(GameChecker &c, PgnGame *g, uint32_t verbose, PgnEvents &events) {
    PgnReader &rd = c.reader;
    if (rd.eof && rd.cursor >= rd.linelen) return 1;
    memset(g, 0, sizeof *g);
    g->verbose = verbose;
    g->events = &events;
    events.readstart();

    // Step 1. The header.
    for (;;) {
        PgnToken t;
        PgnTag tag;
        uint64_t linebyte = 0;
        int rc = pgnskipblanks(rd);
        if (rc == 0) rc = pgnheadertoken(rd, &t, &tag, &linebyte);
        if (rc == 0 && t.kind == PgnTokenKind::ESCAPE) continue;
        const bool found = rc == 0 && t.kind == PgnTokenKind::TAG;
        if (rc != 0 || rd.overlong || !found) headerend(c, g);
        if (rc == 1) return 1;
        if (rc < 0) return pgnfatal(c, g);
        if (rd.overlong) return giveup(c, g, 1);
        events.gamestart(t.line, t.byte, linebyte);
        if (!found) break;
        events.tag(rd.token);
        g->tagsseen = 1;
        rc = headertag(c, g, tag);
        if (rc != HEADER_GOON) return rc;
        if (rd.cursor >= rd.linelen) {
            rc = pgngetline(rd);
            if (rc != 0) headerend(c, g);
            if (rc == 1) {
                pgnsay(rd, Diag::HEADER_EOF);
                return 1;
            }
            if (rc < 0) return pgnfatal(c, g);
        }
    }
    if (g->variant[0] != '\0') return variantgame(c, g);

    // Step 2. The position the moves start from.
    if (!g->fenseen && startposition(c.pos) != 0) return pgnfatal(c, g);
    events.movesstart();
    if (verbose & VERBOSE_LEGAL) {
        g->legal = countlegal(c, 0);
        if (!g->fenseen && g->legal != STARTLEGAL) {
            pgnsay(rd, Diag::START_COUNT, g->legal);
            return giveup(c, g, 0);
        }
    }

    // Step 3. The move text, token by token; the cursor stands on a visible
    // character each time round.
    for (;;) {
        // A line past the cap gives the game up at the first token behind
        // it that is not an escape line.
        if (rd.overlong && !pgnatescape(rd)) return giveup(c, g, 0);
        PgnToken t;
        if (pgntoken(rd, &t) < 0) return pgnfatal(c, g);
        int rc = GOON;
        switch (t.kind) {
        case PgnTokenKind::NAG:
            if (t.value < 0) return pgnskipgame(c, g, 0);
            break;
        case PgnTokenKind::MOVENUMBER: rc = movenumber(c, g, t); break;
        case PgnTokenKind::LINECOMMENT:
        case PgnTokenKind::ESCAPE:
        case PgnTokenKind::GLYPH: break;
        case PgnTokenKind::COMMENT:
            if (t.value == BLOCK_OPEN) return 0;  // never closed: the game ends where the next one starts
            if (t.value == BLOCK_ATEOF) return pgnskipgame(c, g, 0);
            if (t.value < 0) return pgnfatal(c, g);
            break;
        case PgnTokenKind::VARSTART: rc = openvariation(c, g); break;
        case PgnTokenKind::VAREND:
            if (g->depth == 0) {
                rd.cursor = t.start;  // a stray close is read as the end token
                rc = NOMOVE;
            } else {
                closevariation(c.pos, g);
            }
            break;
        case PgnTokenKind::RESULT:
            if (g->depth == 0) {
                rd.cursor = t.start;  // read again as the end token
                rc = NOMOVE;
            }
            break;
        case PgnTokenKind::BRACKET:
            if (g->depth == 0) {
                rc = NOMOVE;
            } else if (rd.cursor == 0 && pgntagline(rd)) {
                pgnsay(rd, Diag::BLOCK_UNCLOSED, long(g->lines[1].startline), long(rd.line), ")");
                return 0;
            } else {
                if (pgnword(rd) < 0) return pgnfatal(c, g);
                rc = variationword(c, g);
            }
            break;
        case PgnTokenKind::WORD: rc = g->depth > 0 ? variationword(c, g) : mainword(c, g, t.start); break;
        case PgnTokenKind::TAG:
        case PgnTokenKind::MOVETEXT: break;  // the header's alone
        }
        if (rc == NOMOVE) break;
        if (rc != GOON) return rc;
        rc = pgnskipblanks(rd);
        if (rc == 1) break;
        if (rc < 0) return pgnfatal(c, g);
    }
    if (g->depth > 0) {
        // The file ended inside a variation.
        pgnsay(rd, Diag::BLOCK_EOF);
        return pgnskipgame(c, g, 0);
    }

    // Step 4. The end token and the result.
    if (rd.overlong) return giveup(c, g, 0);
    return pgnend(c, g);
}

}  // namespace

int pgngame(GameChecker &c, uint32_t verbose, PgnEvents &events) {
    // The game's messages carry its number.
    c.reader.game = c.totals.games + 1;
    // The record of the game being read lives while it is read.
    PgnGame game;
    game.depth = 0;  // readgame clears the rest once it reads
    const int rc = readgame(c, &game, verbose, events);
    // A game left inside a variation leaves the main line's position.
    closevariations(c.pos, &game);
    return rc;
}
