// The message sink on the ground floor: bounded formatting into one message
// buffer, the print of a finished message to the streams the options chose,
// and the report of a failed system call. Everything that prints PGN
// warnings or file failures goes through here, so a test or a worker can
// capture it in one place. It knows nothing of chess.
#pragma once

#include <cstdint>

struct Diagnostic;

constexpr int MESSAGESIZE = 1024;
extern thread_local constinit char MessageBuffer[MESSAGESIZE];

// Prints MessageBuffer on stderr (padded to 79 columns) and/or stdout as the
// options decide; removes one trailing line feed and adds exactly one.
void putmessage();
// Formats into MessageBuffer, never past its end (the text is cut instead).
void setmessage(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Appends to the text in MessageBuffer, never past its end.
void addmessage(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Messages putmessage has printed (or captured) in this process, the
// replays of a parallel check's records included.
extern thread_local constinit uint64_t messagecount;
// messagecount read through a call, for the files that only read it (a
// sanitizer build takes the address of another file's thread_local for
// null where it is used in a larger expression).
uint64_t messagesput();
// Called with each finished message before it is printed, when set, and
// with the diagnostic it renders (null for a plain message): the collection
// report of the PGN check listens here.
extern thread_local void (*messagehook)(const char *text, const Diagnostic *diagnostic);
// Renders the diagnostic through the one formatter and prints it as a
// message; a text that counts games goes to a capture as reportcount's.
void diagnose(const Diagnostic &diagnostic);
// setmessage and putmessage in one call: the usual way to print a message.
void report(const char *format, ...) __attribute__((format(printf, 1, 2)));
// report() of a message whose first number counts something the whole scan
// knows but a worker on one piece of it does not (a game number): format
// takes that count and one more number, both %lu. A capture keeps the count
// as the worker had it, and its replay adds the count before the piece.
void reportcount(const char *format, uint64_t count, uint64_t value);
// fflush(stdout) for a layer that flushes before it writes to stderr, so
// that a capture keeps the flush where it was.
void flushstdout();
// Prints "<call>: <system's reason>\n" on stderr for the last failed call.
void syserror(const char *call);
// Prints format with the path on stderr, then syserror(call) with the reason
// the call left, whatever printing the line did to it.
void filefailure(const char *format, const char *path, const char *call);
// The same with the line through the message sink, as the PGN check's
// messages go.
void reportfailure(const char *call, const char *format, const char *path);
