// The header's tags that the check reads: the FEN tag's position set up
// (castling rights the board contradicts dropped with a warning), the Result
// tag held for the game's end, the Variant tag that keeps a game of another
// variant from being checked by the rules of chess.
#include "pgn/header.h"

#include <cstdio>
#include <cstring>

#include "fen/fen.h"
#include "moves/moves.h"
#include "pgn/diagnose.h"
#include "pgn/gamechecker.h"
#include "pgn/gameend.h"
#include "pgn/lexis.h"
#include "pgn/reader.h"
#include "pgn/skip.h"
#include "pgn/tokens.h"
#include "report/report.h"

namespace {

// A tag's name is matched whole, so that ResultDetail is no Result tag.
// FEN: F, E, N in either case.
bool isfentag(const PgnTag &t) {
    const char *n = t.name;
    return t.namelength == 3 && (n[0] | 0x20) == 'f' && (n[1] | 0x20) == 'e' && (n[2] | 0x20) == 'n';
}

bool isresulttag(const PgnTag &t) {
    return t.namelength == 6 && (t.name[0] == 'R' || t.name[0] == 'r') && strncmp(t.name + 1, "esult", 5) == 0;
}

// A Variant tag: its name in either case for the first letter.
bool isvariantname(const char *name, size_t n) {
    return n == 7 && (name[0] == 'V' || name[0] == 'v') && strncmp(name + 1, "ariant", 6) == 0;
}

// The tag's value copied into out (size bytes) and its length into
// *length, as a TAGVALUE_* of how it stands. A value too long for out is
// cut; with whole, a cut value counts as having no closing quote, since a
// record cut short must not be read.
int quotedvalue(const PgnTag &tag, char *out, int size, bool whole, int *length) {
    if (tag.valuestate == TAGVALUE_NOSTART) return TAGVALUE_NOSTART;
    const size_t kept = tag.valuelength < size_t(size - 1) ? tag.valuelength : size_t(size - 1);
    memcpy(out, tag.value, kept);
    out[kept] = '\0';
    *length = int(kept);
    if (whole && kept < tag.valuelength) return TAGVALUE_NOEND;
    return tag.valuestate;
}

// The castling flags' names, as the consistency checker writes them.
constexpr char FLAGNAME[2][2][12] = {{"white short", "white long"}, {"black short", "black long"}};

// Castling rights whose king or rook is not where they castle from, as
// study files write them: dropped, one bit each (colour * 2 + side) in the
// value returned, for telldropped to report in the checker's words.
int dropcastling(Position &pos) {
    int dropped = 0;
    for (int colour = WHITE; colour <= BLACK; colour++) {
        for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
            if (!pos.castle[colour][side] || castlingsound(pos, colour, side)) continue;
            pos.castle[colour][side] = 0;
            dropped |= 1 << (colour * 2 + side);
        }
    }
    return dropped;
}

// The reader's place while the messages of a FEN tag read earlier are
// told: they name the FEN tag's line and byte.
struct AtFenTag {
    PgnReader &rd;
    uint64_t line, bytes;
    AtFenTag(PgnReader &reader, const PgnGame *g) : rd(reader), line(reader.line), bytes(reader.bytes) {
        rd.line = g->fenline;
        rd.bytes = g->fenbytes;
    }
    ~AtFenTag() {
        rd.line = line;
        rd.bytes = bytes;
    }
    AtFenTag(const AtFenTag &) = delete;
    AtFenTag &operator=(const AtFenTag &) = delete;
};

// Reports the castling rights the FEN tag's set-up dropped.
void telldropped(GameChecker &c, PgnGame *g) {
    if (g->fenheld == 0) return;
    const AtFenTag at(c.reader, g);
    for (int bit = 0; bit < 4; bit++)
        if (g->fenheld & (1 << bit)) pgnsay(c.reader, Diag::CASTLING_DROPPED, FLAGNAME[bit / 2][bit % 2]);
    g->fenheld = 0;
}

// What setupfen found.
constexpr int FEN_SET = 0;
constexpr int FEN_PLACEMENT = 1;  // the first field refused (reported when report)
constexpr int FEN_TAIL = 2;       // the rest of the record or the position refused

// Sets up the FEN tag's position on the scan's board, by Chess960 rules
// with chess960; report prints what the FEN reader finds. The rights
// dropped are left in g->fenheld, untold.
int setupfen(GameChecker &c, PgnGame *g, int report, bool chess960) {
    const int n = int(strlen(g->fentext));
    char placement[FENTEXTSIZE];
    int plen = 0;
    while (plen < n && !isgap(g->fentext[plen])) {
        placement[plen] = g->fentext[plen];
        plen++;
    }
    placement[plen] = '\0';
    g->fenheld = 0;
    if (checkfen(*c.reader.sink, c.pos, placement, report) != 0) {
        if (report) {
            const AtFenTag at(c.reader, g);
            pgnsay(c.reader, Diag::FEN_FIELD, placement);
        }
        return FEN_PLACEMENT;
    }
    if (fentail(*c.reader.sink, c.pos, g->fentext + plen, n - plen, report, chess960) != 0) return FEN_TAIL;
    g->fenheld = dropcastling(c.pos);
    if (finishsetup(*c.reader.sink, c.pos) != 0) return FEN_TAIL;
    return FEN_SET;
}

// A set-up refused: reported at the FEN tag (a refused tail as the game
// given up), and checkfen's half-built board (perhaps without kings)
// replaced by a sound one, since the command loop goes on with the
// position when this is the file's last game. 0 on, -1 when even that failed.
int tellrefused(GameChecker &c, PgnGame *g, int found) {
    if (found == FEN_TAIL) {
        telldropped(c, g);
        const AtFenTag at(c.reader, g);
        pgnfatal(c, g);
    }
    return startposition(c.pos) != 0 ? -1 : 0;
}

// Whether the rest of a header line, from p on, holds a Variant tag that
// names another variant; its value then goes into g->variant.
bool namesvariant(PgnGame *g, const char *p);

// A FEN that the rules of chess refuse, before any Variant tag: a later one
// may name the variant it belongs to. The rest of the header is read as
// the skip after a fault in it reads it; a Variant tag of another variant
// there makes the game that variant's, read on from that tag's line, and
// the FEN is not reported. Else the refusal is told and the game skipped.
int refusedfen(GameChecker &c, PgnGame *g) {
    PgnReader &rd = c.reader;
    const uint64_t start = rd.line;
    if (namesvariant(g, rd.linebuf + rd.cursor)) return startposition(c.pos) != 0 ? -1 : HEADER_GOON;
    for (;;) {
        const int rc = pgngetline(rd);
        if (rc < 0) {
            if (tellrefused(c, g, setupfen(c, g, 1, false)) != 0) return -1;
            return pgnfatal(c, g);
        }
        if (rc == 1) {
            if (tellrefused(c, g, setupfen(c, g, 1, false)) != 0) return -1;
            return pgnskipped(rd, start, 1);
        }
        const size_t i = pgnbracketat(rd);
        if (i == rd.linelen) break;
        if (namesvariant(g, rd.linebuf + i)) return startposition(c.pos) != 0 ? -1 : HEADER_GOON;
    }
    if (tellrefused(c, g, setupfen(c, g, 1, false)) != 0) return -1;
    const int rc = pgnskiptotag(rd, start);
    return rc >= 0 ? rc : pgnfatal(c, g);
}

// Sets up the position of a FEN tag. Before a Variant tag it is set up by
// the rules of chess; rights those rules drop that Chess960's might keep
// are told only when the header ends or something else in it is told,
// since a Chess960 tag after it sets it up again (varianttag).
int fentag(GameChecker &c, PgnGame *g, const PgnTag &tag) {
    if (g->fenseen) {
        telldropped(c, g);
        pgnsay(c.reader, Diag::MULTIPLE_FEN);
        return pgnskipgame(c, g, 1);
    }
    int n = 0;
    const int found = quotedvalue(tag, g->fentext, FENTEXTSIZE, true, &n);
    if (found == TAGVALUE_NOSTART) {
        pgnsay(c.reader, Diag::FEN_NO_START);
        return pgnskipgame(c, g, 1);
    }
    if (found == TAGVALUE_NOEND) {
        pgnsay(c.reader, Diag::FEN_NO_END);
        return pgnskipgame(c, g, 1);
    }
    printout(*c.reader.sink, "Got FEN tag <%s> !\n", g->fentext);
    g->fenline = c.reader.line;
    g->fenbytes = c.reader.bytes;
    bool hold = false;
    if (!g->chess960) {
        // A quiet trial first: a refused FEN may yet belong to another variant.
        c.reader.sink->muted = true;
        const int trial = setupfen(c, g, 0, false);
        c.reader.sink->muted = false;
        if (trial != FEN_SET) return refusedfen(c, g);
        hold = g->fenheld != 0 && !c.pos.chess960;
    }
    const int set = setupfen(c, g, 1, g->chess960 != 0);
    if (set != FEN_SET) return tellrefused(c, g, set) != 0 ? -1 : pgnskipgame(c, g, 1);
    if (!hold) telldropped(c, g);
    g->fenseen = 1;
    return HEADER_GOON;
}

// Reads the value of a Result tag.
int resulttag(GameChecker &c, PgnGame *g, const PgnTag &tag) {
    // A longer value is never a result; it is kept cut to the buffer.
    char text[RESULTTEXTSIZE];
    int n = 0;
    const int found = quotedvalue(tag, text, RESULTTEXTSIZE, false, &n);
    if (found == TAGVALUE_NOSTART) {
        telldropped(c, g);
        pgnsay(c.reader, Diag::RESULT_NO_START);
        return pgnskipgame(c, g, 1);
    }
    if (found == TAGVALUE_NOEND) {
        telldropped(c, g);
        pgnsay(c.reader, Diag::RESULT_NO_END);
        return pgnskipgame(c, g, 1);
    }
    if (g->resulttagseen) {
        telldropped(c, g);
        pgnsay(c.reader, Diag::RESULT_TWICE);
    }
    g->resulttagseen = 1;
    memcpy(g->resulttext, text, size_t(n) + 1);
    g->tagresult = pgnresult(text);
    if (g->tagresult == RESULT_NONE || g->tagresult == RESULT_HALF) {
        telldropped(c, g);
        pgnsay(c.reader, Diag::RESULT_TAG, text);
        if (g->tagresult == RESULT_HALF) g->tagresult = RESULT_DRAW;
    }
    return HEADER_GOON;
}

bool sameword(const char *a, const char *b) {
    for (; *a != '\0' && *b != '\0'; a++, b++)
        if ((*a | 0x20) != (*b | 0x20)) return false;
    return *a == *b;
}

// A name's room in the tables below: characters, not pointers, so that the
// tables need no relocation.
constexpr size_t NAMESIZE = 16;

bool isnamed(const char *value, const char (*names)[NAMESIZE], size_t count) {
    for (size_t i = 0; i < count; i++)
        if (sameword(value, names[i])) return true;
    return false;
}

// The values that name chess itself, as the servers write them.
bool ischess(const char *value) {
    static constexpr char CHESS[][NAMESIZE] = {"", "Standard", "Chess", "Normal", "Classical", "From Position"};
    return isnamed(value, CHESS, sizeof CHESS / sizeof CHESS[0]);
}

// The Chess960 family: chess whose FEN castles by Chess960 rules.
bool ischess960(const char *value) {
    static constexpr char CHESS960[][NAMESIZE] = {"Chess960", "Chess 960", "Fischerandom", "Fischer Random", "960"};
    return isnamed(value, CHESS960, sizeof CHESS960 / sizeof CHESS960[0]);
}

int varianttag(GameChecker &c, PgnGame *g, const PgnTag &tag) {
    char value[VARIANTSIZE];
    int n = 0;
    if (quotedvalue(tag, value, VARIANTSIZE, false, &n) != TAGVALUE_OK || ischess(value)) return HEADER_GOON;
    if (ischess960(value)) {
        g->chess960 = 1;
        // A FEN before it was set up by the rules of chess, which dropped
        // rights that Chess960's may keep: set up again, quietly, for the
        // reader has told what it found there already.
        if (g->fenheld != 0) {
            c.reader.sink->muted = true;
            if (setupfen(c, g, 0, true) != FEN_SET) setupfen(c, g, 0, false);
            c.reader.sink->muted = false;
            telldropped(c, g);
        }
        return HEADER_GOON;
    }
    memcpy(g->variant, value, size_t(n) + 1);
    g->fenheld = 0;  // the game is not checked: no word about its FEN
    return HEADER_GOON;
}

bool namesvariant(PgnGame *g, const char *p) {
    for (;;) {
        while (*p != '\0' && *p != '[') p++;
        if (*p == '\0') return false;
        p++;
        while (isgap(*p)) p++;
        if (!isvariantname(p, pgntagname(p))) continue;
        p += 7;
        while (isgap(*p)) p++;
        if (*p != '"') continue;
        p++;
        size_t n = 0;
        while (p[n] != '\0' && p[n] != '"') n++;
        if (p[n] != '"') return false;
        // Cut to fit, as the tag's own reading keeps it.
        char value[VARIANTSIZE];
        const size_t kept = n < VARIANTSIZE - 1 ? n : VARIANTSIZE - 1;
        memcpy(value, p, kept);
        value[kept] = '\0';
        p += n + 1;
        if (ischess(value) || ischess960(value)) continue;
        memcpy(g->variant, value, kept + 1);
        return true;
    }
}

}  // namespace

void headerend(GameChecker &c, PgnGame *g) { telldropped(c, g); }

int headertag(GameChecker &c, PgnGame *g, const PgnTag &tag) {
    if (isfentag(tag)) return g->variant[0] != '\0' ? HEADER_GOON : fentag(c, g, tag);
    if (isresulttag(tag)) return resulttag(c, g, tag);
    if (isvariantname(tag.name, tag.namelength)) return varianttag(c, g, tag);
    return HEADER_GOON;
}
