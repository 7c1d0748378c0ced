// The game parser: one game's header of tags, then its move text replayed on
// the global position, with the optional echo (bit 1), the compare of every
// move as written with our own text (bit 16) and the legal counts and move
// statistics (bits 2 and 64). What happens at the game's end is gameend.cpp's.
#include <cstdio>
#include <cstring>

#include "fen/fen.h"
#include "moves/moves.h"
#include "pgn/diagnose.h"
#include "pgn/game.h"
#include "pgn/gameend.h"
#include "pgn/moveparser.h"
#include "pgn/reader.h"
#include "pgn/stats.h"
#include "pgn/verbose.h"
#include "report/report.h"

void (*pgnstarthook)(uint64_t line, uint64_t byte, uint64_t linebyte) = nullptr;
void (*pgntaghook)(const char *token) = nullptr;

namespace {

PgnReader &rd = pgnreader;

// The history holds MAXHISTORY entries, and the legal count and the move
// text each make one more move on top of the game's; so a game may have at
// most this many plies.
constexpr uint32_t MAXGAMEPLIES = MAXHISTORY - 1;

constexpr int NUMTEXTSIZE = 16;
constexpr int PLAYTEXTSIZE = MOVETEXTSIZE + 8;  // our text of the move played, with room to spare

// What the helpers below return when the game goes on, and when the word
// turned out to be no move (it is read again as the end token); anything
// else is the result pgngame returns at once.
constexpr int GOON = 2;
constexpr int NOMOVE = 3;

inline bool isgap(char c) { return c == ' ' || c == '\t'; }

// Whether a tag's name ends at n: the name is matched whole, so that
// ResultDetail is no Result tag.
bool nameends(const char *t, int n) { return t[n] == '\0' || t[n] == '"' || isgap(t[n]); }

// A FEN tag: its name is F, E, N in either case.
bool isfentag(const char *t) {
    return (t[0] == 'F' || t[0] == 'f') && (t[1] == 'E' || t[1] == 'e') && (t[2] == 'N' || t[2] == 'n') &&
           nameends(t, 3);
}

bool isresulttag(const char *t) {
    return (t[0] == 'R' || t[0] == 'r') && strncmp(t + 1, "esult", 5) == 0 && nameends(t, 6);
}

// What quotedvalue found.
constexpr int VALUE_OK = 0;
constexpr int VALUE_NOSTART = 1;  // no opening quote behind the name
constexpr int VALUE_NOEND = 2;    // no closing quote

// The quoted value of the tag in the token whose name has namelength
// characters, copied into out (size bytes) and its length into *length. A
// value too long for out is cut; with whole, a cut value counts as having
// no closing quote, since a record cut short must not be read.
int quotedvalue(int namelength, char *out, int size, bool whole, int *length) {
    const char *p = rd.token + namelength;
    while (isgap(*p)) p++;
    if (*p != '"') return VALUE_NOSTART;
    p++;
    int n = 0;
    while (*p != '\0' && *p != '"') {
        if (n == size - 1) {
            if (whole) break;
        } else {
            out[n++] = *p;
        }
        p++;
    }
    out[n] = '\0';
    *length = n;
    return *p == '"' ? VALUE_OK : VALUE_NOEND;
}

// Sets up the position of a FEN tag.
int fentag(PgnGame *g, uint32_t seed) {
    if (g->fenseen) {
        pgnsay(Diag::MULTIPLE_FEN);
        return pgnskipgame(g, 1);
    }
    int n = 0;
    const int found = quotedvalue(3, g->fentext, FENTEXTSIZE, true, &n);
    if (found == VALUE_NOSTART) {
        pgnsay(Diag::FEN_NO_START);
        return pgnskipgame(g, 1);
    }
    if (found == VALUE_NOEND) {
        pgnsay(Diag::FEN_NO_END);
        return pgnskipgame(g, 1);
    }
    printf("Got FEN tag <%s> !\n", g->fentext);

    char placement[FENTEXTSIZE];
    int plen = 0;
    while (plen < n && !isgap(g->fentext[plen])) {
        placement[plen] = g->fentext[plen];
        plen++;
    }
    placement[plen] = '\0';
    if (checkfen(placement, 1, seed) != 0) {
        pgnsay(Diag::FEN_FIELD, placement);
        // checkfen left a half-built board (perhaps without kings); when this
        // is the file's last game the command loop goes on with the position,
        // so it gets a sound one.
        if (startposition(seed) != 0) return -1;
        return pgnskipgame(g, 1);
    }
    if (fentail(g->fentext + plen, n - plen, 1) != 0 || finishsetup() != 0) {
        // As above: the game is given up, and a sound board replaces the half-built one.
        pgnfatal(g);
        if (startposition(seed) != 0) return -1;
        return pgnskipgame(g, 1);
    }
    g->fenseen = 1;
    return GOON;
}

// Reads the value of a Result tag.
int resulttag(PgnGame *g) {
    // A longer value is never a result; it is kept cut to the buffer.
    char text[RESULTTEXTSIZE];
    int n = 0;
    const int found = quotedvalue(6, text, RESULTTEXTSIZE, false, &n);
    if (found == VALUE_NOSTART) {
        pgnsay(Diag::RESULT_NO_START);
        return pgnskipgame(g, 1);
    }
    if (found == VALUE_NOEND) {
        pgnsay(Diag::RESULT_NO_END);
        return pgnskipgame(g, 1);
    }
    if (g->resulttagseen) {
        pgnsay(Diag::RESULT_TWICE);
    }
    g->resulttagseen = 1;
    memcpy(g->resulttext, text, size_t(n) + 1);
    g->tagresult = pgnresult(text);
    if (g->tagresult == RESULT_NONE || g->tagresult == RESULT_HALF) {
        pgnsay(Diag::RESULT_TAG, text);
        if (g->tagresult == RESULT_HALF) g->tagresult = RESULT_DRAW;
    }
    return GOON;
}

// The moves are made without the move list of each position: the parser
// finds a word without it and the legal count does not read it, so a list is
// built only where it is read (our move text for the echo and the check).

// playmove's work on a word, without the list it builds after the move: the
// same refusals, and the halfmove clock and its stack kept the same way.
int makegamemove(Move m) {
    if (position.omoves >= unsigned(MAXHISTORY) || position.hmovedepth >= unsigned(MAXHISTORY)) return 1;
    const bool pawnmove = movingpiece(m).type == PAWN;
    if (makemove(m)) {
        unmakemove();
        return 1;
    }
    position.hmovestack[position.hmovedepth++] = position.Hmove;
    position.Hmove = (iscapture(m) || pawnmove) ? 0 : position.Hmove + 1;
    return 0;
}

// Our text of a word, read from the list of the position.
void wordtext(Move m, char *text) {
    MoveList ml;
    genmoves(position, ml);
    unsigned i = 0;
    while (i < ml.moves && ml.move[i] != m) i++;
    movetext(ml, i, text, 1);
}

// Whether the move of a word can be made unjudged: makemove's refusal then
// means that the word names no move, as the parser's test would have said.
// Where something comes between parse and make (our move text, the warning
// about the game's length, a refusal for the history) the parser judges.
bool makejudges(uint32_t verbose) {
    return !(verbose & (VERBOSE_ECHO | VERBOSE_CHECK)) && position.omoves < MAXGAMEPLIES &&
           position.hmovedepth < unsigned(MAXHISTORY);
}

// Plays the move the word named; unjudged, a move makemove refuses is none.
int playword(PgnGame *g, Move move, bool unjudged) {
    const uint32_t verbose = g->verbose;
    char text[PLAYTEXTSIZE];
    text[0] = '\0';
    if (position.omoves >= MAXGAMEPLIES) {
        pgnsay(Diag::GAME_TOO_LONG, long(MAXGAMEPLIES));
        return pgnskipgame(g, 0);
    }
    if (verbose & (VERBOSE_ECHO | VERBOSE_CHECK)) wordtext(move, text);
    if (makegamemove(move) != 0) {
        if (unjudged) return NOMOVE;
        pgnsay(Diag::ILLEGAL_MOVE, rd.token);
        return pgnskipgame(g, 0);
    }
    g->lastmove = move;
    if (verbose & VERBOSE_ECHO) {
        // White's moves carry their number; Black has moved when White is to move.
        char number[NUMTEXTSIZE] = "";
        if (position.blackmove) snprintf(number, sizeof number, "%u. ", unsigned(position.movenum));
        int len = int(strlen(number) + strlen(text));
        if (g->column + len < ECHOWIDTH) {
            printf(" %s%s", number, text);
            g->column += len + 1;
        } else {
            printf("\n%s%s", number, text);
            g->column = len;
        }
    }
    if (verbose & VERBOSE_CHECK) {
        if (strcmp(rd.token, text) != 0) {
            size_t len = strlen(text);
            bool stalemate = len > 0 && text[len - 1] == '=' && strncmp(rd.token, text, len - 1) == 0;
            if (!stalemate) {
                pgnsay(Diag::NOTATION, rd.token, text);
            }
        }
    }
    g->plies++;
    if (verbose & VERBOSE_LEGAL) {
        g->legal = countlegal(g->plies);
        if (verbose & VERBOSE_STATS) movestats(g->lastmove, g->legal);
    }
    return GOON;
}

// A fault that leaves the game unreadable: reported, and the game given up.
int giveup(const PgnGame *g, int inheader) {
    pgnfatal(g);
    return pgnskipgame(g, inheader);
}

}  // namespace

int pgnskipgame(const PgnGame *game, int inheader) {
    const uint64_t start = rd.line;
    if (inheader) {
        // The rest of the header: the lines that begin with '['.
        for (;;) {
            const int rc = pgngetline();
            if (rc < 0) return pgnfatal(game);
            if (rc == 1) return pgnskipped(start, 1);
            size_t i = 0;
            while (i < rd.linelen && isgap(rd.linebuf[i])) i++;
            if (i >= rd.linelen || rd.linebuf[i] != '[') break;
        }
    }
    int rc = pgnskiptotag(start);
    if (rc >= 0) return rc;
    return pgnfatal(game);
}

namespace {

int readgame(uint32_t verbose, uint32_t seed) {
    if (rd.eof && rd.cursor >= rd.linelen) return 1;
    if (verbose & VERBOSE_ECHO) printf("\n");

    static PgnGame game;
    PgnGame *g = &game;
    memset(g, 0, sizeof *g);
    g->verbose = verbose;

    // Step 1. The header.
    for (;;) {
        int found;
        int rc = pgntag(&found);
        if (rc == 1) return 1;
        if (rc < 0) return pgnfatal(g);
        if (rd.overlong) return giveup(g, 1);
        if (pgnstarthook != nullptr) pgnstarthook(rd.itemline, rd.itembyte, rd.itemlinebyte);
        if (!found) break;
        if (pgntaghook != nullptr) pgntaghook(rd.token);
        g->tagsseen = 1;
        if (verbose & VERBOSE_ECHO) printf("[%s]\n", rd.token);
        if (isfentag(rd.token)) {
            rc = fentag(g, seed);
            if (rc != GOON) return rc;
        } else if (isresulttag(rd.token)) {
            rc = resulttag(g);
            if (rc != GOON) return rc;
        }
        if (rd.cursor >= rd.linelen) {
            rc = pgngetline();
            if (rc == 1) {
                pgnsay(Diag::HEADER_EOF);
                return 1;
            }
            if (rc < 0) return pgnfatal(g);
        }
    }

    // Step 2. The position the moves start from.
    if (!g->fenseen && startposition(seed) != 0) return pgnfatal(g);
    g->column = ECHOWIDTH;
    if (verbose & VERBOSE_LEGAL) {
        g->legal = countlegal(0);
        if (!g->fenseen && g->legal != STARTLEGAL) {
            pgnsay(Diag::START_COUNT, g->legal);
            return giveup(g, 0);
        }
    }

    // Step 3. The move text, element by element; the cursor stands on a
    // visible character each time round.
    for (;;) {
        if (rd.overlong) return giveup(g, 0);
        const char c = rd.linebuf[rd.cursor];
        const char after = rd.cursor + 1 < rd.linelen ? rd.linebuf[rd.cursor + 1] : '\0';
        if (c == '$') {
            rd.cursor++;
            if (pgnnumber() < 0) return pgnskipgame(g, 0);
        } else if (c >= '1' && c <= '9' && after != '-' && after != '/') {
            int number = pgnnumber();
            if (number < 0) return pgnskipgame(g, 0);
            if (rd.cursor >= rd.linelen || rd.linebuf[rd.cursor] != '.') {
                pgnsay(Diag::MISSING_DOT);
            }
            while (rd.cursor < rd.linelen && rd.linebuf[rd.cursor] == '.') rd.cursor++;
            if (uint32_t(number) != position.movenum) {
                pgnsay(Diag::MOVE_NUMBER, number, long(position.movenum));
                return pgnskipgame(g, 0);
            }
        } else if (c == ';') {
            rd.cursor = rd.linelen;
        } else if (c == '{' || c == '(') {
            int rc = c == '{' ? pgnskipblock('}', 0, 0) : pgnskipblock(')', '(', 0);
            if (rc == 1) return pgnskipgame(g, 0);
            if (rc == 2) return 0;  // never closed: the game ends where the next one starts
            if (rc < 0) return pgnfatal(g);
        } else if (c == '[') {
            break;
        } else {
            uint32_t start = rd.cursor;
            int rc = pgnword();
            if (rc == 1) break;
            if (rc < 0) return pgnfatal(g);
            Move move;
            int parsed = parsemovetomake(rd.token, &move);
            if (parsed == PARSE_UNJUDGED && !makejudges(verbose)) parsed = movelegal(move) ? 0 : 1;
            if (parsed != 0 && parsed != PARSE_UNJUDGED) {
                rd.cursor = start;  // read again as the end token
                break;
            }
            rc = playword(g, move, parsed == PARSE_UNJUDGED);
            if (rc == NOMOVE) {
                rd.cursor = start;
                break;
            }
            if (rc != GOON) return rc;
        }
        int rc = pgnskipws();
        if (rc == 1) break;
        if (rc < 0) return pgnfatal(g);
    }

    // Step 4. The end token and the result.
    if (rd.overlong) return giveup(g, 0);
    return pgnend(g);
}

}  // namespace

int pgngame(uint32_t verbose, uint32_t seed) { return readgame(verbose, seed); }
