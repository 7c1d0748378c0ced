// The capture of what a thread prints as an ordered list of records, and
// their replay. A worker thread that checks one piece of a file in parallel
// with others captures its output instead of printing it; the thread that
// merges the pieces replays the records in order, and since each record is
// the same call on the same stream as the direct run would have made (bytes
// to stdout, bytes to stderr, a flush of stdout, a finished message), the
// streams receive the same bytes with the same flushes between them: the
// order of stdout against stderr in one file or on a terminal is kept too.
//
// What the PGN check prints outside the message sink (the echo, a FEN tag's
// lines, a set-up's findings) goes through printout and printerr, which
// print on the streams unless the calling thread captures.
#pragma once

#include <cstddef>
#include <cstdint>

// Record kinds. Kinds from CAPTURE_USER up are the capturing layer's own
// data (the PGN scan's game ends and totals); replay leaves them to it.
constexpr uint8_t CAPTURE_OUT = 1;      // bytes written to stdout
constexpr uint8_t CAPTURE_ERR = 2;      // bytes written to stderr
constexpr uint8_t CAPTURE_FLUSH = 3;    // flushstdout()
constexpr uint8_t CAPTURE_MESSAGE = 4;  // putmessage(): the text without its line end
constexpr uint8_t CAPTURE_COUNTED = 5;  // reportcount(): count, value, format
constexpr uint8_t CAPTURE_USER = 16;

// A growing byte array of records: kind (1 byte), size (4 bytes), data.
struct CaptureBuffer {
    char *data;
    size_t size;
    size_t capacity;
    size_t last;  // offset of the last record, where bytes of the same stream are appended
};

struct CaptureRecord {
    uint8_t kind;
    const char *data;
    size_t size;
};

// From now on the calling thread's output goes into buffer: the message
// sink's calls and printout's and printerr's. Other threads print as before.
void capturestart(CaptureBuffer *buffer);
// Ends the calling thread's capture; the buffer stays the caller's.
void capturestop();
// Whether the calling thread captures.
bool capturing();
// printf on stdout, or on stderr, unless the calling thread captures.
void printout(const char *format, ...) __attribute__((format(printf, 1, 2)));
void printerr(const char *format, ...) __attribute__((format(printf, 1, 2)));
// While on, printout and printerr of the calling thread print nothing: a
// trial whose findings are told later, if at all.
void printmute(bool on);
// Appends one record to the calling thread's capture.
void captureadd(uint8_t kind, const void *data, size_t size);
// Reads the record at *at of data[0..size): 1 with *at moved behind it, 0 at
// the end, -1 for a record cut short.
int capturenext(const char *data, size_t size, size_t *at, CaptureRecord *record);
// The replay of a record is report/replay.h's.
