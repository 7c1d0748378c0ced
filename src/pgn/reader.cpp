// The lexical layer of the PGN check: bytes from the input stream through one
// 16 KiB buffer, lines of any length with any of the usual terminators, and
// the line-level questions the lexer and the skips ask (blank and escape
// lines passed over, a tag line, a game start, the check that the next game
// starts at a cut); the words of a line are linewords.cpp's. It keeps the
// line number and byte count every message quotes. It knows nothing of moves
// or games.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pgn/diagnose.h"
#include "pgn/lexis.h"
#include "pgn/reader.h"
#include "report/report.h"
#include "report/stop.h"
#include "stream/instream.h"

namespace {

// The bytes the line buffer may hold now, its terminator included.
inline size_t linelimit(const PgnReader &rd) { return rd.linecap < rd.maxline ? rd.linecap : rd.maxline; }

// Doubles the line and token buffers up to the cap; false at the cap. The
// memory grows with the longest line, never with the file.
bool growline(PgnReader &rd) {
    if (rd.linecap >= rd.maxline) return false;
    size_t cap = rd.linecap * 2;
    if (cap > rd.maxline) cap = rd.maxline;
    char *line = static_cast<char *>(realloc(rd.linebuf, cap));
    if (line == nullptr) return false;
    rd.linebuf = line;
    char *token = static_cast<char *>(realloc(rd.token, cap));
    if (token == nullptr) return false;
    rd.token = token;
    rd.linecap = cap;
    return true;
}

// The buffer emptied and the counts set for a read that begins at the
// file's offset bytes, behind line lines: the start of a file, or a piece's
// first line in the parallel scan.
void startat(PgnReader &rd, uint64_t bytes, uint64_t line) {
    rd.overlong = 0;
    rd.captured = 0;
    rd.fill = 0;
    rd.readpos = 0;
    rd.eof = 0;
    rd.line = line;
    rd.bytes = bytes;
    rd.linestart = bytes;
    rd.lookahead = 0;
    rd.linelen = 0;
    rd.cursor = 0;
    rd.linebuf[0] = '\0';
    rd.toklen = 0;
    rd.token[0] = '\0';
}

}  // namespace

void pgnreset(PgnReader &rd, InStream *in, const char *path) {
    if (rd.linebuf == nullptr || rd.token == nullptr) {
        rd.linecap = PGNLINESTART;
        rd.linebuf = static_cast<char *>(malloc(rd.linecap));
        rd.token = static_cast<char *>(malloc(rd.linecap));
        if (rd.linebuf == nullptr || rd.token == nullptr) abort();
    }
    rd.in = in;
    rd.source = nullptr;
    rd.path = path;
    rd.game = 1;
    startat(rd, 0, 0);
}

PgnReader::~PgnReader() { pgnrelease(*this); }

void pgnrelease(PgnReader &rd) {
    free(rd.linebuf);
    free(rd.token);
    rd.linebuf = rd.token = nullptr;
}

void pgncaptureflush(PgnReader &rd) {
    if (rd.capture != nullptr && rd.readpos > rd.captured) {
        rd.capture->take(rd.buffer + rd.captured, rd.readpos - rd.captured);
        rd.captured = rd.readpos;
    }
}

int pgnrestart(PgnReader &rd, uint64_t bytes, uint64_t line) {
    startat(rd, bytes, line - 1);
    int rc = pgngetc(rd);
    if (rc == 0) rc = pgngetline(rd);
    return rc == 0 ? pgnskipws(rd) : rc;
}

int pgngetc(PgnReader &rd) {
    if (rd.readpos >= rd.fill) {
        pgncaptureflush(rd);
        const long n = rd.source != nullptr ? rd.source->read(rd.buffer, sizeof rd.buffer)
                       : rd.in != nullptr   ? streamread(rd.in, rd.buffer, sizeof rd.buffer)
                                            : 0;
        if (n == 0) {
            rd.lookahead = 0;
            rd.eof = 1;
            return 1;
        }
        if (n < 0) {
            if (rd.in == nullptr || streamfault(rd.in) == StreamFault::STOPPED || stoprequested) {
                // Ctrl-C: the scan reports the stop itself. (With -j the
                // reader's source gives up without a fault of the stream,
                // and a worker's, which has no stream, past its piece.)
            } else if (streamfault(rd.in) == StreamFault::DECODE) {
                report(*rd.sink, "Got error from %s decompression of file %s in line %ld: %s !\n",
                       streamformatname(streamformat(rd.in)), rd.path, long(rd.line), streamerror(rd.in));
            } else {
                int error = errno;  // the message output may change errno
                report(*rd.sink, "Got error from read in line %ld !\n", long(rd.line));
                errno = error;
                syserror("read");
            }
            rd.lookahead = 0;
            rd.eof = 0;
            return -1;
        }
        rd.fill = uint32_t(n);
        rd.readpos = 0;
        rd.captured = 0;
    }
    rd.lookahead = rd.buffer[rd.readpos++];
    rd.bytes++;
    return 0;
}

namespace {

// The index of the first line-end byte in buffer[from, fill), or fill - 1
// when there is none (the last byte then becomes the lookahead); from < fill.
inline uint32_t terminator(const char *buffer, uint32_t from, uint32_t fill) {
    const size_t k = findlineend(buffer + from, fill - from);
    return k < fill - from ? from + uint32_t(k) : fill - 1;
}

// The next byte, taken straight from the buffer while it lasts: this loop
// sees every byte of the file.
inline int nextbyte(PgnReader &rd) {
    if (rd.readpos < rd.fill) {
        rd.lookahead = rd.buffer[rd.readpos++];
        rd.bytes++;
        return 0;
    }
    return pgngetc(rd);
}

}  // namespace

// A line ends where lexis.h says (a run of CRs with an optional LF after
// it, or one LF); the end of the file ends the line collected so far. A line past the cap is
// reported, read to its end and dropped, and left pending in overlong.
int pgngetline(PgnReader &rd) {
    rd.linelen = 0;
    rd.cursor = 0;
    rd.linebuf[0] = '\0';
    if (rd.eof) return 1;
    rd.line++;
    rd.linestart = rd.bytes - 1;  // the lookahead is the line's first byte
    size_t len = 0;
    bool dropping = false;  // the line outgrew the cap: its bytes are passed over
    int rc = 0;
    for (;;) {
        // The bytes the buffer still holds, up to the first terminator, are
        // found with memchr and copied at once (a line is one or two runs of
        // the buffer); the lookahead becomes the byte behind them, as a
        // loop byte by byte would leave it. The steps below then handle the
        // end of the line, a full buffer and the refill exactly as for any
        // other byte.
        {
            const char *buffer = rd.buffer;
            const uint32_t fill = rd.fill, first = rd.readpos;
            const char b = rd.lookahead;
            if (first < fill && !islineend(b)) {
                const uint32_t k = terminator(buffer, first, fill);
                uint32_t take = 1 + k - first;  // b and the bytes before buffer[k]
                if (!dropping) {
                    const size_t room = linelimit(rd) - 1;
                    if (len + take > room) take = uint32_t(room - len);
                    if (take > 0) {
                        char *line = rd.linebuf;
                        line[len] = b;
                        memcpy(line + len + 1, buffer + first, take - 1);
                        len += take;
                    }
                }
                if (take > 0) {
                    rd.lookahead = buffer[first + take - 1];
                    rd.readpos = first + take;
                    rd.bytes += take;
                }
            }
        }
        char c = rd.lookahead;
        if (islineend(c)) break;
        if (!dropping && len >= linelimit(rd) - 1 && !growline(rd)) {
            pgnsay(rd, Diag::LINE_TOO_LONG);
            rd.overlong = 1;
            dropping = true;
            len = 0;
        }
        if (!dropping) rd.linebuf[len++] = c;
        rc = nextbyte(rd);
        if (rc != 0) break;
    }
    // The line end's bytes are passed over; the lookahead becomes the next
    // line's first byte.
    for (char prev = rd.lookahead; rc == 0; prev = rd.lookahead) {
        rc = nextbyte(rd);
        if (!lineendgoeson(prev, rd.lookahead)) break;
    }
    rd.linebuf[len] = '\0';
    rd.linelen = len;
    if (len > 0 && rd.linebuf[0] == '\xEF' && isbom(rd.linebuf, len)) {
        // A mark inside the file, where two were concatenated: the line
        // starts behind it, as the file's first line does.
        memmove(rd.linebuf, rd.linebuf + BOMSIZE, len - BOMSIZE + 1);
        rd.linelen = len - BOMSIZE;
        rd.linestart += BOMSIZE;
    }
    // The end of the file is seen by the next call through eof.
    return rc < 0 ? -1 : 0;
}

bool pgntagline(const PgnReader &rd) {
    const size_t i = pgnbracketat(rd);
    return i < rd.linelen && taghead(rd.linebuf + i, rd.linelen - i) == TagHead::TAG;
}

bool pgnatgamestart(const PgnReader &rd) {
    return !rd.eof && !rd.overlong && pgntagline(rd) && rd.cursor <= pgnbracketat(rd);
}

bool pgnnextgameat(const PgnReader &rd, uint64_t start, uint64_t line, RingSpan ahead) {
    if (rd.eof || rd.overlong || line < rd.line) return false;
    if (line == rd.line) return start == rd.linestart && pgnatgamestart(rd);
    if (rd.bytes == 0 || start < rd.bytes - 1) return false;
    if (rd.linebuf[0] != ESCAPEMARK)
        for (size_t i = rd.cursor; i < rd.linelen; i++)
            if (!blankchar(rd.linebuf[i])) return false;
    size_t n = size_t(start - (rd.bytes - 1));
    // A cut behind a byte-order mark: its line starts at the mark.
    if (n >= BOMSIZE && isbom(ahead + (n - BOMSIZE), BOMSIZE) &&
        (n == BOMSIZE || islineend(ahead[n - BOMSIZE - 1])))
        n -= BOMSIZE;
    uint64_t lines = 0;
    size_t i = 0;
    while (i < n) {
        const size_t begin = i;
        while (i < n && !islineend(ahead[i])) i++;
        if (i == n || i - begin >= rd.maxline - 1) return false;
        if (!ispassedline(ahead + begin, i - begin)) return false;
        bool runout;  // the bytes end at the cut, a line's start: no run goes on past it
        i = lineendstop(ahead, i, n, &runout);
        lines++;
    }
    return rd.line + lines + 1 == line;
}

int pgnskipblanklines(PgnReader &rd) {
    for (;;) {
        int rc = pgngetline(rd);
        if (rc != 0) return rc;
        size_t i = 0;
        while (i < rd.linelen && blankchar(rd.linebuf[i])) i++;
        if (i < rd.linelen) {
            rd.cursor = i;
            return 0;
        }
    }
}
