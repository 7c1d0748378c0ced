// Services of the console front end that the subsystems below it use: the
// run's settings, the message sink for PGN warnings, key printing, line and
// number input, the error exit, the deepening state of the best-move command,
// the hash check after a search and the announcement of a move made by a
// command. The command loop itself is not reachable from here.
#pragma once

#include <cstdint>

#include "position/position.h"

// ---- settings, fixed by the option pass (main.cpp)
extern uint32_t verboselevel;  // sum of the -v bits, default 4
extern uint32_t seed;          // key-table seed, default 0x12345678
extern int quitflag;           // -q
extern int alsostdout;         // -p or -s: messages also on stdout
extern int stdoutonly;         // -s: messages only on stdout

// ---- messages.cpp
constexpr int MESSAGESIZE = 1024;
extern char MessageBuffer[MESSAGESIZE];
// Prints MessageBuffer on stderr (padded to 79 columns) and/or stdout as the
// options decide; removes one trailing line feed and adds exactly one.
void putmessage();
// Formats into MessageBuffer, never past its end (the text is cut instead).
void setmessage(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Appends to the text in MessageBuffer, never past its end.
void addmessage(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Prints a key on stdout as 16 upper-case hex digits, hi first.
void printkey(HashKey key);
// Prints "<call>: <system's reason>\n" on stderr for the last failed call.
void syserror(const char *call);
// Prints format with the path on stderr, then syserror(call) with the reason
// the call left, whatever printing the line did to it.
void filefailure(const char *format, const char *path, const char *call);

// ---- input.cpp
constexpr int CMDLINESIZE = 128;  // 127 characters and the terminating zero
extern char cmdline[CMDLINESIZE];
// Reads one command line from stdin into cmdline, blanks collapsed; returns
// its length. At the end of input the program ends as with q.
int readcmdline();
// Decimal text up to a blank or the end into value; 0 on success, 1 on failure.
int readnumber(const char *text, uint32_t *value);
// Prints "\n" on stdout and ends the program with status 0 (q, end of input).
[[noreturn]] void quitprogram();
// "***** Error exit *****" on stderr, status 1.
[[noreturn]] void errorexit();

// ---- services.cpp: state shared between the command loop and the commands
extern int deepening;        // 1 while repeated b commands deepen
extern unsigned deepply;     // current ply of the deepening, from 0
void enddeepening();
// Reports "***** Hashing error ! ..." when the key differs from the saved one.
void hashcheck(HashKey saved);
// A command made move number num with text; the loop shows the position next.
void announcemove(unsigned num, const char *text);
extern int movedflag;
extern unsigned lastmovenum;
constexpr int LASTMOVESIZE = 16;  // a move text (at most 7 characters) and its terminator, with room to spare
extern char lastmovetext[LASTMOVESIZE];
