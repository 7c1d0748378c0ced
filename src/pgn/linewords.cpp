// The words of the line the reader holds: move numbers, words up to a blank
// or a token of their own, and tag pairs normalised as the report and the
// checker read them. Apart from the line reader (reader.cpp), whose lines
// they take.
#include "pgn/diagnose.h"
#include "pgn/lexis.h"
#include "pgn/reader.h"
#include "pgn/tokens.h"

namespace {

// The value a number may have before its next digit: 32759 is the largest
// number read.
constexpr int NUMBERBEFOREDIGIT = 3275;

// The bytes a tag's name is made of, as far as its first loop reads it:
// visible, and none that the tag's text treats apart.
struct TagNameBytes {
    bool plain[256];
    constexpr TagNameBytes() : plain() {
        for (int c = 33; c < 256; c++) plain[c] = c != '"' && c != '\\' && c != '[' && c != ']';
    }
};
constexpr TagNameBytes TAGNAME{};

}  // namespace

int pgnnumber(PgnReader &rd) {
    size_t i = rd.cursor;
    if (i >= rd.linelen || !digitchar(rd.linebuf[i])) {
        pgnsay(rd, Diag::ILLEGAL_NUMBER);
        return -1;
    }
    int value = 0;
    while (i < rd.linelen && digitchar(rd.linebuf[i])) {
        if (value > NUMBERBEFOREDIGIT) {
            rd.cursor = i;
            pgnsay(rd, Diag::ILLEGAL_NUMBER);
            return -1;
        }
        value = value * 10 + (rd.linebuf[i] - '0');
        i++;
    }
    rd.cursor = i;
    return value;
}

int pgnword(PgnReader &rd) {
    rd.toklen = 0;
    rd.token[0] = '\0';
    int rc = pgnskipws(rd);
    if (rc != 0) return rc;
    pgnwordhere(rd);
    return 0;
}

void pgnwordhere(PgnReader &rd) {
    size_t i = rd.cursor, n = 0;
    const size_t len = rd.linelen;
    const char *line = rd.linebuf;
    char *token = rd.token;
    // A word ends at a blank and at a character that is a token of its own
    // ({ ( ) ; $), which, standing first, is the word alone.
    if (selfdelimiting(line[i])) token[n++] = line[i++];
    else
        while (i < len && !endsword(line[i])) token[n++] = line[i++];
    // A result glued to the move before it is a token of its own.
    const char last = n > 0 ? token[n - 1] : '\0';
    const size_t result = last == '*' || last == '0' || last == '1' || last == '2' ? gluedresult(token, n) : 0;
    n -= result;
    i -= result;
    token[n] = '\0';
    rd.toklen = n;
    rd.cursor = i;
}

int pgntagtext(PgnReader &rd, size_t *name) {
    *name = 0;
    rd.toklen = 0;
    rd.token[0] = '\0';
    rd.cursor++;
    int rc = pgnskipws(rd);
    if (rc < 0) return -1;
    if (rc == 1) {
        pgnsay(rd, Diag::TAG_EOF);
        return 0;
    }

    // Blanks outside strings collapse to one space and vanish at both ends;
    // strings keep everything, with backslash escapes for their quotes.
    int depth = 1;
    bool instring = false, escape = false, blank = false;
    // The token has the line's capacity, and a tag stores at most one byte
    // for each of the line's. The loop works on locals: a store through
    // the token would otherwise make the compiler read the reader again.
    const char *line = rd.linebuf;
    const size_t len = rd.linelen;
    char *token = rd.token;
    size_t i = rd.cursor, n = 0;
    auto store = [&](char c) {
        if (blank) {
            token[n++] = ' ';
            blank = false;
        }
        token[n++] = c;
    };
    // The name first, a test a byte: most tags are a name, a blank and a
    // string. Its length is known here unless a byte that the loop below
    // stores as part of it (a bracket, a backslash, a control byte) stops
    // this loop.
    while (i < len && TAGNAME.plain[static_cast<unsigned char>(line[i])]) token[n++] = line[i++];
    const bool named = i == len || isgap(line[i]) || line[i] == '"' || line[i] == ']' || line[i] == '\0';
    const size_t namelength = n;
    while (i < len) {
        char c = line[i++];
        if (instring) {
            if (c == '\\') escape = !escape;
            else if (c == '"') {
                if (escape) escape = false;
                else instring = false;
            } else {
                // A string's run up to its next quote or backslash stands
                // as it is (no blank is pending inside a string).
                escape = false;
                token[n++] = c;
                while (i < len && line[i] != '"' && line[i] != '\\') token[n++] = line[i++];
                continue;
            }
            store(c);
        } else if (escape) {
            escape = false;
            if (isgap(c)) blank = true;
            else store(c);
        } else if (c == '[') {
            depth++;
            store(c);
        } else if (c == ']') {
            if (--depth == 0) {
                rd.cursor = i;
                token[n] = '\0';
                rd.toklen = n;
                *name = named ? namelength : pgntagname(token);
                return 0;
            }
            store(c);
        } else if (c == '"') {
            instring = true;
            store(c);
        } else if (c == '\\') {
            escape = true;
            store(c);
        } else if (isgap(c)) {
            blank = true;
        } else {
            store(c);
        }
    }
    rd.cursor = i;

    // The line ended inside the tag: a final ']' still closes it, and a quote
    // before that ']' closes the string.
    while (n > 0 && blankchar(rd.token[n - 1])) n--;
    if (n > 0 && rd.token[n - 1] == ']') {
        n--;
        while (n > 0 && blankchar(rd.token[n - 1])) n--;
        depth = 0;
        if (n > 0 && rd.token[n - 1] == '"') instring = false;
    }
    rd.token[n] = '\0';
    rd.toklen = n;
    // The repair cuts blanks and a bracket, none of the name's bytes.
    *name = named ? namelength : pgntagname(rd.token);
    if (instring) {
        pgnsay(rd, Diag::NO_STRING_END);
    } else if (depth != 0) {
        pgnsay(rd, Diag::TAG_NESTING);
    }
    return 0;
}
