// The PGN reader: one input stream read line by line through its own buffer,
// with the word, number and tag scanners (linewords.cpp) the lexer
// (tokens.h) and the skips (skip.h) build on.
// The reader and parser routines return 0 for success, 1 at the end of the
// file and -1 for a failure of the input itself (a read or decompression
// error, already reported), which ends the scan. A fault of the text, such as
// a line past the cap, is reported and left pending in the reader for the
// game parser, which gives up the game and goes on with the next.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pgn/lexis.h"

#include "pgn/ringspan.h"

struct InStream;
struct MessageSink;

constexpr int PGNBUFSIZE = 16384;                // bytes per read call
constexpr size_t PGNLINESTART = 1024;            // first capacity of the line and token buffers
constexpr size_t PGNLINECAP = size_t(64) << 20;  // a line holds at most 64 MiB less one byte

// What the reader takes its bytes from in place of the stream: read fills
// buffer with up to n bytes and returns as streamread does. The parallel
// scan hands the reader its pieces this way.
class PgnSource {
public:
    virtual long read(char *buffer, size_t n) = 0;

protected:
    ~PgnSource() = default;
};

// What gets every byte the reader takes, in order (the collection report).
class PgnByteSink {
public:
    virtual void take(const char *bytes, uint64_t length) = 0;

protected:
    ~PgnByteSink() = default;
};

// Each check holds its own reader (in its GameChecker) and passes it to
// every function below; a reader owns its buffers, so it is not copied.
struct PgnReader {
    InStream *in = nullptr;                                         // the stream being read, null before a file
    PgnSource *source = nullptr;                                    // null: the bytes come from in
    const char *path = nullptr;                                     // its name, for messages
    char buffer[PGNBUFSIZE];                                        // raw bytes of the file
    uint32_t fill = 0;                                              // valid bytes in buffer
    uint32_t readpos = 0;                                           // next unread byte in buffer
    char lookahead = 0;                                             // byte read last: between lines the first of the next line
    int eof = 0;                                                    // a read call returned no bytes
    int overlong = 0;                                               // a line past the cap was reported and dropped: the game is given up
    uint64_t linestart = 0;                                         // offset of the current line's first byte in the file
    PgnByteSink *capture = nullptr;                                 // gets every byte in order, when set
    uint32_t captured = 0;                                          // bytes of buffer already handed to capture
    uint64_t line = 0;                                              // lines read so far; the current line has this number
    uint64_t bytes = 0;                                             // bytes taken from buffer since the file was opened
    uint64_t game = 1;      // the number of the game being read, which the reader's messages carry: set as each game begins
    MessageSink *sink = nullptr;  // where the check's messages and prints go: set by the checker's owner
    size_t maxline = PGNLINECAP;  // the cap of a line, PGNLINECAP unless a test lowers it
    char *linebuf = nullptr;      // current line without terminator, zero-terminated
    size_t linecap = 0;           // capacity of linebuf and of token; grows with the longest line
    size_t linelen = 0;
    size_t cursor = 0;       // index of the current character in linebuf
    char *token = nullptr;   // last word or tag content, zero-terminated
    size_t toklen = 0;

    PgnReader() = default;
    ~PgnReader();
    PgnReader(const PgnReader &) = delete;
    PgnReader &operator=(const PgnReader &) = delete;
};
// The number of the line being read, as messages print it.
inline unsigned long pgnlineno(const PgnReader &rd) { return (unsigned long)rd.line; }

// Forgets any previous file; the next pgngetc reads from the start of in.
void pgnreset(PgnReader &rd, InStream *in, const char *path);
// Lets the line and token buffers go; the reader's end does as well.
void pgnrelease(PgnReader &rd);
// Starts over at a line that begins at byte offset bytes and has number
// line, read from the source, and stands as between two games: the line
// read and the cursor on its first visible character. Returns as pgnskipws.
int pgnrestart(PgnReader &rd, uint64_t bytes, uint64_t line);
int pgngetc(PgnReader &rd);
// Hands every byte read so far to the capture hook.
void pgncaptureflush(PgnReader &rd);
int pgngetline(PgnReader &rd);
// Passes blanks over, reading lines as needed: 0 with the cursor on the
// first character of the next token, the '%' of an escape line (a '%'
// first in its line) among them, or as pgngetline. The rest of an escape
// line the cursor stands inside is passed over. Inline where the line goes
// on, which is nearly every call: the game loop makes one for each token;
// pgnskipblanklines reads the lines.
int pgnskipblanklines(PgnReader &rd);
inline int pgnskipblanks(PgnReader &rd) {
    if (rd.linebuf[0] != ESCAPEMARK) {
        const char *line = rd.linebuf;
        const size_t len = rd.linelen;
        size_t i = rd.cursor;
        while (i < len && blankchar(line[i])) i++;
        if (i < len) {
            rd.cursor = i;
            return 0;
        }
    } else if (rd.cursor == 0) {
        return 0;
    }
    return pgnskipblanklines(rd);
}
// Whether the cursor stands on the '%' that makes its line an escape line.
inline bool pgnatescape(const PgnReader &rd) { return rd.cursor == 0 && rd.linebuf[0] == ESCAPEMARK; }
// pgnskipblanks with escape lines passed over as well, where no token is
// read: the skips, a restart, the file's first line, a tag's inside.
inline int pgnskipws(PgnReader &rd) {
    int rc;
    while ((rc = pgnskipblanks(rd)) == 0 && pgnatescape(rd)) rd.cursor = rd.linelen;
    return rc;
}
// Where the '[' stands that begins the current line behind its gaps, as a
// header's lines begin; the line's length when there is none.
inline size_t pgnbracketat(const PgnReader &rd) {
    size_t i = 0;
    while (i < rd.linelen && isgap(rd.linebuf[i])) i++;
    return i < rd.linelen && rd.linebuf[i] == '[' ? i : rd.linelen;
}
// Whether the current line begins with a tag ([Name "value"]), blanks
// before it allowed: where a game starts, and where an unclosed block ends.
bool pgntagline(const PgnReader &rd);
// Whether the reader stands as pgnrestart at the current line would leave
// it: the line begins with a tag, the cursor not past its '[', no line cut
// and more to read.
bool pgnatgamestart(const PgnReader &rd);
// Whether the next game, as pgngame begins it after the one just read,
// reaches the line numbered line that starts at byte offset start in the
// state pgnrestart there gives, and prints nothing on its way: the current
// line is that line and pgnatgamestart holds, or the rest of the current
// line and every line up to that one are what pgnskipws passes over
// (blanks, escape lines), none of them too long. ahead holds the file's
// bytes from the look-ahead byte (offset bytes - 1) up to start, wrapped
// as a ring holds them.
bool pgnnextgameat(const PgnReader &rd, uint64_t start, uint64_t line, RingSpan ahead);
// Decimal number at the cursor, 0..32759, or -1 after the message.
int pgnnumber(PgnReader &rd);
int pgnword(PgnReader &rd);
// pgnword with the cursor on a visible character already: the lexer's
// call, which passes no blanks over.
void pgnwordhere(PgnReader &rd);
// The cursor on a tag's '[': the tag's text into token, blanks outside its
// strings collapsed to one space and none at either end, the cursor behind
// its ']', the length of its name (tokens.h's pgntagname) in *name. A tag
// that its line's end cuts is repaired or reported. 0, or -1 when the input
// failed.
int pgntagtext(PgnReader &rd, size_t *name);
