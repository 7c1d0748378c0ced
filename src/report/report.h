// The message sink on the ground floor: a value that formats one message
// at a time into its buffer, prints it on the streams the options chose (or
// puts it into a capture), counts it and tells the one listener it has. The
// plain prints of the layers above (printout, printerr) go through a sink
// too, so a test or a worker holds all of one reporter's output in one
// place. It knows nothing of chess.
//
// Whoever reports holds a sink and passes it to the code that prints for
// it: main's for the session and the scans, each worker of a parallel
// check its own, which captures.
#pragma once

#include <cstddef>
#include <cstdint>

struct CaptureBuffer;
struct Diagnostic;

constexpr int MESSAGESIZE = 1024;

// Hears each finished message before it is printed, with the diagnostic it
// renders (null for a plain message); context is the listener's own (the
// collection report of the PGN check listens here with the outputs it feeds).
struct MessageListener {
    void (*heard)(void *context, const char *text, const Diagnostic *diagnostic);
    void *context;
};

// The streams a message printed goes to: stderr, padded to cover a progress
// line; stdout as well (-p); stdout alone (-s).
enum class MessageStreams : uint8_t { STDERR, BOTH, STDOUT };

struct MessageSink {
    char buffer[MESSAGESIZE];  // the message being formatted
    uint64_t count;            // messages put or captured, the replays of a parallel check's records included
    MessageListener listener;  // nobody listens while heard is null
    CaptureBuffer *capture;    // null: print on the streams
    bool muted;                // printout and printerr print nothing: a trial whose findings are told later, if at all
    MessageStreams streams;    // as the options chose
};

// Prints the sink's buffer on stderr (padded to 79 columns) and/or stdout as
// its streams say; removes one trailing line feed and adds exactly one.
void putmessage(MessageSink &sink);
// Formats into the sink's buffer, never past its end (the text is cut instead).
void setmessage(MessageSink &sink, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Appends to the text in the sink's buffer, never past its end.
void addmessage(MessageSink &sink, const char *format, ...) __attribute__((format(printf, 2, 3)));
// setmessage and putmessage in one call: the usual way to print a message.
void report(MessageSink &sink, const char *format, ...) __attribute__((format(printf, 2, 3)));
// report() of a message whose first number counts something the whole scan
// knows but a worker on one piece of it does not (a game number): format
// takes that count and one more number, both %lu. A capture keeps the count
// as the worker had it, and its replay adds the count before the piece.
void reportcount(MessageSink &sink, const char *format, uint64_t count, uint64_t value);
// Renders the diagnostic through the one formatter and prints it as a
// message; a text that counts games goes to a capture as reportcount's.
void diagnose(MessageSink &sink, const Diagnostic &diagnostic);
// fflush(stdout) for a layer that flushes before it writes to stderr, so
// that a capture keeps the flush where it was.
void flushstdout(MessageSink &sink);
// printf on stdout, or on stderr, into the sink's capture when it has one.
void printout(MessageSink &sink, const char *format, ...) __attribute__((format(printf, 2, 3)));
void printerr(MessageSink &sink, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Appends one record of the capturing layer's own (report/capture.h) to the
// sink's capture; nothing while the sink prints.
void captureadd(MessageSink &sink, uint8_t kind, const void *data, size_t size);
// The same with the line through the message sink, as the PGN check's
// messages go: the line, then syserror(call) with the reason the call left.
void reportfailure(MessageSink &sink, const char *call, const char *format, const char *path);

// Prints "<call>: <system's reason>\n" on stderr for the last failed call.
void syserror(const char *call);
// Prints format with the path on stderr, then syserror(call) with the reason
// the call left, whatever printing the line did to it.
void filefailure(const char *format, const char *path, const char *call);
