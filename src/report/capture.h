// The capture of what a thread prints as an ordered list of records, and
// their replay. A worker thread that checks one piece of a file in parallel
// with others captures its output instead of printing it; the thread that
// merges the pieces replays the records in order, and since each record is
// the same call on the same stream as the direct run would have made (bytes
// to stdout, bytes to stderr, a flush of stdout, a finished message), the
// streams receive the same bytes with the same flushes between them: the
// order of stdout against stderr in one file or on a terminal is kept too.
//
// A message sink (report/report.h) with a capture puts its messages and its
// plain prints here; what else a capturing layer keeps is its own records.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Record kinds. Kinds from CAPTURE_USER up are the capturing layer's own
// data (the PGN scan's game ends and totals); replay leaves them to it.
constexpr uint8_t CAPTURE_OUT = 1;      // bytes written to stdout
constexpr uint8_t CAPTURE_ERR = 2;      // bytes written to stderr
constexpr uint8_t CAPTURE_FLUSH = 3;    // flushstdout()
constexpr uint8_t CAPTURE_MESSAGE = 4;  // a finished message, without its line end
constexpr uint8_t CAPTURE_COUNTED = 5;  // a counted message: count, value, format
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

// Appends one record to b.
void captureadd(CaptureBuffer &b, uint8_t kind, const void *data, size_t size);
// Appends bytes of a stream (CAPTURE_OUT or CAPTURE_ERR) to b: to the last
// record when that one holds the same stream, so an echo of many small
// writes costs one record.
void capturebytes(CaptureBuffer &b, uint8_t kind, const char *data, size_t size);
// The same for printf's text of format and args.
void captureformat(CaptureBuffer &b, uint8_t kind, const char *format, va_list args);
// Reads the record at *at of data[0..size): 1 with *at moved behind it, 0 at
// the end, -1 for a record cut short.
int capturenext(const char *data, size_t size, size_t *at, CaptureRecord *record);
// The replay of a record is report/replay.h's.
