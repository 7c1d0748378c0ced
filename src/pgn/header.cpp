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
#include "pgn/gameend.h"
#include "pgn/lexis.h"
#include "pgn/reader.h"
#include "pgn/scanposition.h"
#include "report/capture.h"

namespace {

thread_local PgnReader &rd = pgnreader;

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

// Castling rights whose king or rook is not where they castle from, as
// study files write them: each reported in the consistency checker's words
// and dropped, and the game is checked.
void dropcastling() {
    static constexpr char FLAGNAME[2][2][12] = {{"white short", "white long"}, {"black short", "black long"}};
    for (int colour = WHITE; colour <= BLACK; colour++) {
        for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
            if (!scanposition.castle[colour][side] || castlingsound(scanposition, colour, side)) continue;
            scanposition.castle[colour][side] = 0;
            pgnsay(Diag::CASTLING_DROPPED, FLAGNAME[colour][side]);
        }
    }
}

// Sets up the position of a FEN tag.
int fentag(PgnGame *g) {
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
    printout("Got FEN tag <%s> !\n", g->fentext);

    char placement[FENTEXTSIZE];
    int plen = 0;
    while (plen < n && !isgap(g->fentext[plen])) {
        placement[plen] = g->fentext[plen];
        plen++;
    }
    placement[plen] = '\0';
    if (checkfen(scanposition, placement, 1) != 0) {
        pgnsay(Diag::FEN_FIELD, placement);
        // checkfen left a half-built board (perhaps without kings); when this
        // is the file's last game the command loop goes on with the position,
        // so it gets a sound one.
        if (startposition(scanposition) != 0) return -1;
        return pgnskipgame(g, 1);
    }
    if (fentail(scanposition, g->fentext + plen, n - plen, 1, g->chess960 != 0) != 0 || (dropcastling(), finishsetup(scanposition) != 0)) {
        // As above: the game is given up, and a sound board replaces the half-built one.
        pgnfatal(g);
        if (startposition(scanposition) != 0) return -1;
        return pgnskipgame(g, 1);
    }
    g->fenseen = 1;
    return HEADER_GOON;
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
    return HEADER_GOON;
}

// A Variant tag: its name in either case for the first letter.
bool isvarianttag(const char *t) {
    return (t[0] == 'V' || t[0] == 'v') && strncmp(t + 1, "ariant", 6) == 0 && nameends(t, 7);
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

int varianttag(PgnGame *g) {
    char value[VARIANTSIZE];
    int n = 0;
    if (quotedvalue(7, value, VARIANTSIZE, false, &n) != VALUE_OK || ischess(value)) return HEADER_GOON;
    if (ischess960(value)) {
        g->chess960 = 1;
        return HEADER_GOON;
    }
    memcpy(g->variant, value, size_t(n) + 1);
    return HEADER_GOON;
}

}  // namespace

int headertag(PgnGame *g) {
    if (isfentag(rd.token)) return g->variant[0] != '\0' ? HEADER_GOON : fentag(g);
    if (isresulttag(rd.token)) return resulttag(g);
    if (isvarianttag(rd.token)) return varianttag(g);
    return HEADER_GOON;
}
