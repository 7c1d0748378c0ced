// FEN and EPD: the piece placement, the rest of a record with the EPD
// operations, reading a record from a file, and writing FEN.
#pragma once

#include <cstdint>

#include "position/position.h"

constexpr int FENWORDSIZE = 1024;  // capacity every caller gives the word scanners

// ---- words.cpp: word scanners
// Next blank-separated word; 0 taken, 1 none left, -1 too long.
int fenword(const char *text, int length, int *position, char *word, int *size);
// Next EPD word; 0 taken, 1 the word ";", -1 none left, -2 too long. A
// quoted word runs to its closing mark, blanks and ";" included.
int epdword(const char *text, int length, int *position, char *word, int *size);
// Value of a string of decimal digits, -1 when empty or not all digits.
int decvalue(const char *text);

// The readers print through the sink given: their findings always, with
// report their errors too.

// ---- fenread.cpp: placement and readfen
// Places the pieces of a placement field; 0 accepted, -1 rejected.
int checkfen(MessageSink &sink, Position &pos, const char *text, int report);
constexpr int FENFILESIZE = 1024;  // only this much of a file is ever looked at
// Reads a FEN or EPD record from the file; 0 read, 1 failed.
int readfen(MessageSink &sink, Position &pos, const char *path, int report);
struct InStream;
// The same from the head of a stream already open, which is left unread:
// 0 read, 1 failed.
int readfenstream(MessageSink &sink, Position &pos, InStream *in, const char *path, int report);
// The same from text in memory (a file's head, a record given as an
// option), named path in the messages: 0 read, 1 failed.
int readfentext(MessageSink &sink, Position &pos, const char *bytes, int length, const char *path, int report);
// Reports a stream that failed at open, at its first read or in its decoder.
void fenopenfailure(const InStream *in, const char *path);

// ---- epd.cpp
// Side, castling, en passant, counters or EPD operations; 0 accepted, 1
// rejected. With chess960 (a game of that variant, or a record read alone)
// K Q k q castle by Chess960 rules wherever the king stands on its back rank.
int fentail(MessageSink &sink, Position &pos, const char *text, int length, int report, bool chess960 = false);

// ---- castlingfield.cpp
// The castling word (K Q k q, X-FEN or Shredder-FEN file letters) read into
// the rights, their rooks' squares and Position::chess960, against the
// placement on the board. 0 read, else fentail's error number.
int readcastlingfield(Position &pos, const char *word, bool chess960);

// ---- fenwrite.cpp
constexpr int FENSTRSIZE = 128;  // longest record, line end and terminator, with room to spare
// The position as a FEN record without line end, cut to fit size bytes with
// its terminator; returns its length.
int makefenstr(const Position &pos, char *buffer, int size = FENSTRSIZE);
// Writes the record to a new file; 0 written, 1 failed (an existing file is
// never overwritten).
int writefen(const Position &pos, const char *path);
