// The passes over text the check does not follow: blocks (comments and
// variations given up) and the rest of a game given up.
#include "pgn/skip.h"

#include <cstring>

#include "pgn/diagnose.h"
#include "pgn/lexis.h"
#include "pgn/reader.h"

namespace {

// The end of the file inside a block: said unless quiet.
int eofinblock(const PgnReader &rd, int quiet) {
    if (!quiet) pgnsay(rd, Diag::BLOCK_EOF);
    return BLOCK_ATEOF;
}

void unclosed(const PgnReader &rd, char close, uint64_t start, uint64_t tagline, int quiet) {
    if (quiet) return;
    const char closetext[2] = {close, '\0'};
    pgnsay(rd, Diag::BLOCK_UNCLOSED, long(start), long(tagline), closetext);
}

// Whether the line the reader holds is one it passes over: only blanks,
// or an escape line.
bool passedline(const PgnReader &rd) { return ispassedline(rd.linebuf, rd.linelen); }

// Whether the line begins with a move number: digits, then a dot.
bool movenumberline(const PgnReader &rd) {
    size_t i = 0;
    while (i < rd.linelen && blankchar(rd.linebuf[i])) i++;
    const size_t digits = i;
    while (i < rd.linelen && digitchar(rd.linebuf[i])) i++;
    return i > digits && i < rd.linelen && rd.linebuf[i] == '.';
}

// A comment from the cursor on its '{'.
int skipcomment(PgnReader &rd, int quiet) {
    const uint64_t start = rd.line;
    uint64_t tagline = 0;  // a line that begins with a tag, and only tag and blank lines since
    rd.cursor++;
    for (;;) {
        const char *from = rd.linebuf + rd.cursor;
        if (rd.cursor < rd.linelen) {
            const char *at = static_cast<const char *>(memchr(from, '}', rd.linelen - rd.cursor));
            if (at != nullptr) {
                rd.cursor += size_t(at - from) + 1;
                return BLOCK_CLOSED;
            }
        }
        const int rc = pgngetline(rd);
        if (rc == 1) return eofinblock(rd, quiet);
        if (rc < 0) return -1;
        rd.cursor = 0;
        if (pgntagline(rd)) {
            if (tagline == 0) tagline = rd.line;
        } else if (passedline(rd)) {
        } else if (tagline != 0 && movenumberline(rd) && memchr(rd.linebuf, '}', rd.linelen) == nullptr) {
            unclosed(rd, '}', start, tagline, quiet);
            return BLOCK_OPEN;
        } else {
            tagline = 0;
        }
    }
}

// The last word of text[0..n) is a result token, alone or glued to a move.
bool endsinresult(const char *text, size_t n) {
    while (n > 0 && blankchar(text[n - 1])) n--;
    size_t b = n;
    while (b > 0 && !blankchar(text[b - 1])) b--;
    return n > b && (isresulttoken(text + b, n - b) || gluedresult(text + b, n - b) > 0);
}

}  // namespace

int pgnskipblock(PgnReader &rd, char close, char nest, int quiet) {
    if (nest == 0) return skipcomment(rd, quiet);
    int depth = 1;
    const uint64_t start = rd.line;
    for (;;) {
        rd.cursor++;
        while (rd.cursor >= rd.linelen) {
            int rc = pgngetline(rd);
            if (rc == 1) return eofinblock(rd, quiet);
            if (rc < 0) return -1;
            if (pgntagline(rd)) {
                unclosed(rd, close, start, rd.line, quiet);
                rd.cursor = 0;
                return BLOCK_OPEN;
            }
        }
        char c = rd.linebuf[rd.cursor];
        if (c == close) {
            depth--;
            if (depth == 0) {
                rd.cursor++;
                return BLOCK_CLOSED;
            }
        } else if (c == ';') {
            rd.cursor = rd.linelen - 1;  // the advance then reaches the line's end
        } else if (c == '{') {
            int rc = skipcomment(rd, 0);
            if (rc == BLOCK_ATEOF) return eofinblock(rd, quiet);
            if (rc != BLOCK_CLOSED) return rc;
            // The comment left the cursor behind its '}', which the advance
            // at the top must not pass over.
            rd.cursor--;
        } else if (c == nest) {
            depth++;
        }
    }
}

namespace {

// The skip of the rest of a game; quiet, its end is not reported.
int skiprest(PgnReader &rd, uint64_t start, bool quiet) {
    // Whether the line before ended in a result token.
    bool result = rd.cursor < rd.linelen && endsinresult(rd.linebuf + rd.cursor, rd.linelen - rd.cursor);
    int rc;
    for (;;) {
        rc = pgngetline(rd);
        if (rc < 0) return -1;
        if (rc == 1) return quiet ? 1 : pgnskipped(rd, start, 1);
        if (pgntagline(rd)) break;
        if (result && passedline(rd)) {
            // The game's end: the next one starts at the next visible character.
            rc = pgnskipws(rd);
            if (rc < 0) return -1;
            if (rc == 1) return quiet ? 1 : pgnskipped(rd, start, 1);
            rd.overlong = 0;
            if (quiet) return 0;
            if (pgntagline(rd)) return pgnskipped(rd, start, 0);
            pgnsay(rd, Diag::SKIPPED_TO_GAME, long(start));
            return 0;
        }
        result = endsinresult(rd.linebuf, rd.linelen);
    }
    while (isgap(rd.linebuf[rd.cursor])) rd.cursor++;
    // A line past the cap inside the skipped text belongs to the game given up.
    rd.overlong = 0;
    return quiet ? 0 : pgnskipped(rd, start, 0);
}

}  // namespace

int pgnskiptotag(PgnReader &rd, uint64_t start) { return skiprest(rd, start, false); }

int pgnpassgame(PgnReader &rd) { return skiprest(rd, rd.line, true); }

int pgnskipped(const PgnReader &rd, uint64_t start, int rc) {
    pgnsay(rd, rc == 0 ? Diag::SKIPPED_TO_HEADER : Diag::SKIPPED_TO_END, long(start));
    return rc;
}
