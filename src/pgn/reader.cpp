// The lexical layer of the PGN check: bytes from the file through one 16 KiB
// buffer, lines with any of the usual terminators, and the few primitives the
// game parser builds on (blanks, blocks, numbers, words, tags, the skip to the
// next header). It keeps the line number and byte count every message quotes.
// It knows nothing of moves or games.
#include <cerrno>
#include <unistd.h>

#include "pgn/reader.h"
#include "report/report.h"

PgnReader pgnreader;

namespace {

constexpr uint32_t LINEMAX = PGNLINESIZE - 1;

PgnReader &rd = pgnreader;

inline bool blankchar(char c) { return static_cast<unsigned char>(c) <= 32; }
inline bool isgap(char c) { return c == ' ' || c == '\t'; }
inline bool digitchar(char c) { return c >= '0' && c <= '9'; }

// The value a number may have before its next digit: 32759 is the largest
// number read.
constexpr int NUMBERBEFOREDIGIT = 3275;

// Emits the message in MessageBuffer and returns -1, for the failure paths.
int report() {
    putmessage();
    return -1;
}

// The end of the file inside a block: said unless quiet, and 1.
int eofinblock(int quiet) {
    if (!quiet) {
        setmessage("Unexpected EOF inside block in line %lu !\n", (unsigned long)rd.line);
        putmessage();
    }
    return 1;
}

}  // namespace

void pgnreset() {
    rd.fill = 0;
    rd.readpos = 0;
    rd.eof = 0;
    rd.line = 0;
    rd.bytes = 0;
    rd.lookahead = 0;
    rd.linelen = 0;
    rd.cursor = 0;
    rd.linebuf[0] = '\0';
    rd.toklen = 0;
    rd.token[0] = '\0';
}

int pgngetc(int fd) {
    if (rd.readpos >= rd.fill) {
        ssize_t n;
        do n = read(fd, rd.buffer, sizeof rd.buffer);
        while (n < 0 && errno == EINTR);
        if (n == 0) {
            rd.lookahead = 0;
            rd.eof = 1;
            return 1;
        }
        if (n < 0) {
            int error = errno;  // the message output may change errno
            setmessage("Got error from read in line %ld !\n", long(rd.line));
            putmessage();
            errno = error;
            syserror("read");
            rd.lookahead = 0;
            rd.eof = 0;
            return -1;
        }
        rd.fill = uint32_t(n);
        rd.readpos = 0;
    }
    rd.lookahead = rd.buffer[rd.readpos++];
    rd.bytes++;
    return 0;
}

namespace {

// The next byte, taken straight from the buffer while it lasts: this loop
// sees every byte of the file.
inline int nextbyte(int fd) {
    if (rd.readpos < rd.fill) {
        rd.lookahead = rd.buffer[rd.readpos++];
        rd.bytes++;
        return 0;
    }
    return pgngetc(fd);
}

}  // namespace

// A line ends at a run of CRs with an optional LF after it, or at one LF; the
// end of the file ends the line collected so far.
int pgngetline(int fd) {
    rd.linelen = 0;
    rd.cursor = 0;
    rd.linebuf[0] = '\0';
    if (rd.eof) return 1;
    rd.line++;
    uint32_t len = 0;
    int rc = 0;
    for (;;) {
        // The bytes the buffer still holds are copied with local counters
        // (stores into the line could alias the reader's own fields); the
        // steps below then handle the end of the line, a line too long and
        // the refill exactly as for any other byte.
        {
            const char *buffer = rd.buffer;
            char *line = rd.linebuf;
            const uint32_t fill = rd.fill, first = rd.readpos;
            uint32_t pos = first;
            char b = rd.lookahead;
            while (pos < fill && b != '\r' && b != '\n' && len < LINEMAX) {
                line[len++] = b;
                b = buffer[pos++];
            }
            rd.bytes += pos - first;
            rd.readpos = pos;
            rd.lookahead = b;
        }
        char c = rd.lookahead;
        if (c == '\r' || c == '\n') break;
        if (len >= LINEMAX) {
            rd.linebuf[len] = '\0';
            rd.linelen = len;
            setmessage("Line %lu too long !\n", (unsigned long)rd.line);
            return report();
        }
        rd.linebuf[len++] = c;
        rc = nextbyte(fd);
        if (rc != 0) break;
    }
    if (rc == 0) {
        if (rd.lookahead == '\r') {
            do rc = nextbyte(fd);
            while (rc == 0 && rd.lookahead == '\r');
            if (rc == 0 && rd.lookahead == '\n') rc = nextbyte(fd);
        } else {
            rc = nextbyte(fd);
        }
    }
    rd.linebuf[len] = '\0';
    rd.linelen = len;
    // The end of the file is seen by the next call through eof.
    return rc < 0 ? -1 : 0;
}

int pgnskipws(int fd) {
    for (;;) {
        if (rd.linebuf[0] != '%') {
            uint32_t i = rd.cursor;
            while (i < rd.linelen && blankchar(rd.linebuf[i])) i++;
            if (i < rd.linelen) {
                rd.cursor = i;
                return 0;
            }
        }
        int rc = pgngetline(fd);
        if (rc != 0) return rc;
    }
}

int pgnskipblock(int fd, char close, char nest, int quiet) {
    int depth = 1;
    uint32_t start = rd.line;
    for (;;) {
        rd.cursor++;
        while (rd.cursor >= rd.linelen) {
            int rc = pgngetline(fd);
            if (rc == 1) return eofinblock(quiet);
            if (rc < 0) return -1;
            if (rd.line - start > uint32_t(PGNBLOCKLINES)) {
                setmessage("Block to '%c' over more than %d lines starting in line %lu !\n",
                           close, PGNBLOCKLINES, (unsigned long)start);
                return report();
            }
        }
        char c = rd.linebuf[rd.cursor];
        if (c == close) {
            depth--;
            start = rd.line;
            if (depth == 0) {
                rd.cursor++;
                return 0;
            }
        } else if (nest != 0) {
            if (c == ';') {
                rd.cursor = rd.linelen - 1;  // the advance then reaches the line's end
            } else if (c == '{') {
                int rc = pgnskipblock(fd, '}', 0, 0);
                if (rc < 0) return -1;
                if (rc == 1) return eofinblock(quiet);
                // The inner block left the cursor behind its '}', which the
                // advance at the top must not pass over.
                rd.cursor--;
            } else if (c == nest) {
                depth++;
            }
        }
    }
}

int pgnnumber() {
    uint32_t i = rd.cursor;
    if (i >= rd.linelen || !digitchar(rd.linebuf[i])) {
        setmessage("Illegal number in line %lu !\n", (unsigned long)rd.line);
        return report();
    }
    int value = 0;
    while (i < rd.linelen && digitchar(rd.linebuf[i])) {
        if (value > NUMBERBEFOREDIGIT) {
            rd.cursor = i;
            setmessage("Illegal number in line %lu !\n", (unsigned long)rd.line);
            return report();
        }
        value = value * 10 + (rd.linebuf[i] - '0');
        i++;
    }
    rd.cursor = i;
    return value;
}

int pgnword(int fd) {
    rd.toklen = 0;
    rd.token[0] = '\0';
    int rc = pgnskipws(fd);
    if (rc != 0) return rc;
    uint32_t i = rd.cursor, n = 0;
    const uint32_t len = rd.linelen;
    const char *line = rd.linebuf;
    char *token = rd.token;
    while (i < len && !isgap(line[i]) && n < LINEMAX) token[n++] = line[i++];
    token[n] = '\0';
    rd.toklen = n;
    rd.cursor = i;
    return 0;
}

int pgntag(int fd, int *found) {
    *found = 0;
    rd.toklen = 0;
    rd.token[0] = '\0';
    int rc = pgnskipws(fd);
    if (rc != 0) return rc;
    if (rd.linebuf[rd.cursor] != '[') return 0;
    *found = 1;
    rd.cursor++;
    rc = pgnskipws(fd);
    if (rc < 0) return -1;
    if (rc == 1) {
        setmessage("Premature EOF at line %lu !\n", (unsigned long)rd.line);
        putmessage();
        return 0;
    }

    // Blanks outside strings collapse to one space and vanish at both ends;
    // strings keep everything, with backslash escapes for their quotes.
    int depth = 1;
    bool instring = false, escape = false, blank = false;
    uint32_t n = 0;
    auto store = [&](char c) {
        if (blank) {
            if (n < LINEMAX) rd.token[n++] = ' ';
            blank = false;
        }
        if (n < LINEMAX) rd.token[n++] = c;
    };
    while (rd.cursor < rd.linelen) {
        char c = rd.linebuf[rd.cursor++];
        if (instring) {
            if (c == '\\') escape = !escape;
            else if (c == '"') {
                if (escape) escape = false;
                else instring = false;
            } else escape = false;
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
                rd.token[n] = '\0';
                rd.toklen = n;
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
    if (instring) {
        setmessage("*** Warning: No end of string found in line %lu !\n", (unsigned long)rd.line);
        putmessage();
    } else if (depth != 0) {
        setmessage("*** Warning: Illegal '[]' nesting in line %lu !\n", (unsigned long)rd.line);
        putmessage();
    }
    return 0;
}

int pgnskiptotag(int fd) {
    uint32_t start = rd.line;
    const int rc = pgnskipblock(fd, '[', 0, 1);
    if (rc < 0) return -1;
    if (rc == 0) rd.cursor--;  // back onto the '[' the block skip passed
    return pgnskipped(start, rc);
}

int pgnskipped(uint32_t start, int rc) {
    if (rc == 0) {
        setmessage("--- Skipped to next header from line %lu to %lu !\n",
                   (unsigned long)start, (unsigned long)rd.line);
    } else {
        setmessage("--- Skipped to end of file from line %lu !\n", (unsigned long)start);
    }
    putmessage();
    return rc;
}
