// The PGN reader: one file read line by line through its own buffer, with
// the word, number, tag and block scanners the game parser reads with.
// The reader and parser routines return 0 for success, 1 at the end of the
// file and -1 for a failure that has already been reported.

#pragma once

#include <cstdint>

constexpr int PGNBUFSIZE = 16384;   // bytes per read call
constexpr int PGNLINESIZE = 1024;   // a line holds at most 1023 characters
constexpr int PGNBLOCKLINES = 50;   // lines a comment or variation may run past its start

struct PgnReader {
    char buffer[PGNBUFSIZE];   // raw bytes of the file
    uint32_t fill;             // valid bytes in buffer
    uint32_t readpos;          // next unread byte in buffer
    char lookahead;            // byte read last: between lines the first of the next line
    int eof;                   // a read call returned no bytes
    uint32_t line;             // lines read so far; the current line has this number
    uint32_t bytes;            // bytes taken from buffer since the file was opened
    char linebuf[PGNLINESIZE]; // current line without terminator, zero-terminated
    uint32_t linelen;
    uint32_t cursor;           // index of the current character in linebuf
    char token[PGNLINESIZE];   // last word or tag content, zero-terminated
    uint32_t toklen;
};
extern PgnReader pgnreader;
// The number of the line being read, as messages print it.
inline unsigned long pgnlineno() { return pgnreader.line; }

// Forgets any previous file; the next pgngetc reads from the start.
void pgnreset();
int pgngetc(int fd);
int pgngetline(int fd);
int pgnskipws(int fd);
// The cursor stands on the block's opening character; nest is '(' for a
// variation (whose close is ')') and 0 otherwise.
int pgnskipblock(int fd, char close, char nest, int quiet);
// Decimal number at the cursor, 0..32759, or -1 after the message.
int pgnnumber();
int pgnword(int fd);
// *found tells whether a '[' began a tag; the content is in token.
int pgntag(int fd, int *found);
int pgnskiptotag(int fd);
// Reports the end of a skip that began in line start: at the next header
// (rc 0) or at the end of the file (rc 1). Returns rc.
int pgnskipped(uint32_t start, int rc);
