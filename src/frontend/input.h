// Console input of the command loop (the command line and its numbers) and
// the two ways out of the program.
#pragma once

#include <cstdint>

constexpr int CMDLINESIZE = 128;  // 127 characters and the terminating zero
// Reads one command line from stdin into the caller's cmdline of
// CMDLINESIZE bytes, blanks collapsed; returns its length, -1 for a line too
// long to hold. At the end of input the program ends as with q.
int readcmdline(char *cmdline);
// Decimal text up to a blank or the end into value; 0 on success, 1 on failure.
int readnumber(const char *text, uint32_t *value);
// The status of a normal end: 0, or 2 once a completed PGN check found a
// game with a message under --strict (notecheck).
extern int quitstatus;
struct RunOutputs;
// The run's outputs (main's), which every way out of the run finishes.
void finishatexit(RunOutputs &outputs);
// Writes what the outputs hold and closes them, the page of --html last.
void finishoutputs();
// Closes the page alone (a failed write ends the run: the other files are
// left as they are).
void finishpage();
// Prints "\n" on stdout and ends the program with quitstatus (q, end of
// input, -q).
[[noreturn]] void quitprogram();
// "***** Error exit *****" on stderr, status 1.
[[noreturn]] void errorexit();
