// The capture of what a process prints as an ordered list of records, and
// their replay. A process that checks one piece of a file in parallel with
// others captures its output instead of printing it; the process that
// merges the pieces replays the records in order, and since each record is
// the same call on the same stream as the direct run would have made (bytes
// to stdout, bytes to stderr, a flush of stdout, a finished message), the
// streams receive the same bytes with the same flushes between them: the
// order of stdout against stderr in one file or on a terminal is kept too.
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

// From now on this process's output goes into buffer: the message sink's
// calls, and, through replacements of stdout and stderr, whatever any layer
// prints on them. 0, or -1 when the streams cannot be replaced (nothing is
// captured then).
int capturestart(CaptureBuffer *buffer);
// Puts the streams back and ends the capture; the buffer stays the caller's.
void capturestop();
// Whether a capture is running.
bool capturing();
// Appends one record to the running capture.
void captureadd(uint8_t kind, const void *data, size_t size);
// Reads the record at *at of data[0..size): 1 with *at moved behind it, 0 at
// the end, -1 for a record cut short.
int capturenext(const char *data, size_t size, size_t *at, CaptureRecord *record);
// The replay of a record is report/replay.h's.
