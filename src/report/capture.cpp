// The record list of a capture, the stream replacements that feed it, and
// the replay of its records on the real streams.
#include "report/capture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "report/report.h"

namespace {

CaptureBuffer *active = nullptr;
FILE *savedout = nullptr, *savederr = nullptr;

constexpr size_t HEADERSIZE = 5;               // kind and size
constexpr size_t RECORDMAX = size_t(1) << 30;  // bytes of one record at most

// The replay writes stdout bytes in parts this small. A buffered stream
// flushes at the same bytes whatever the size of the writes below its
// buffer (a block on a file, a line on a terminal); writes at least a
// buffer long go out at once, so a record holding many small writes must
// not be written in one go.
constexpr size_t REPLAYPART = 512;

void reserve(CaptureBuffer *b, size_t more) {
    if (b->size + more <= b->capacity) return;
    size_t capacity = b->capacity < 4096 ? 4096 : b->capacity;
    while (capacity < b->size + more) capacity *= 2;
    char *data = static_cast<char *>(realloc(b->data, capacity));
    if (data == nullptr) abort();
    b->data = data;
    b->capacity = capacity;
}

void putheader(CaptureBuffer *b, uint8_t kind, size_t size) {
    const uint32_t n = uint32_t(size);
    b->data[b->size] = char(kind);
    memcpy(b->data + b->size + 1, &n, sizeof n);
    b->size += HEADERSIZE;
}

// Bytes written to the replaced stdout or stderr: appended to the record
// before when that one holds the same stream, so an echo of many small
// writes costs one record.
void addstreambytes(uint8_t kind, const char *data, size_t size) {
    CaptureBuffer *b = active;
    if (b->size > 0 && uint8_t(b->data[b->last]) == kind) {
        uint32_t n;
        memcpy(&n, b->data + b->last + 1, sizeof n);
        if (size_t(n) + size <= RECORDMAX) {
            reserve(b, size);
            memcpy(b->data + b->size, data, size);
            b->size += size;
            n += uint32_t(size);
            memcpy(b->data + b->last + 1, &n, sizeof n);
            return;
        }
    }
    captureadd(kind, data, size);
}

ssize_t writeout(void *, const char *data, size_t size) {
    if (active != nullptr) addstreambytes(CAPTURE_OUT, data, size);
    return ssize_t(size);
}

ssize_t writeerr(void *, const char *data, size_t size) {
    if (active != nullptr) addstreambytes(CAPTURE_ERR, data, size);
    return ssize_t(size);
}

// An unbuffered stream whose writes go to the capture at once, so that the
// records keep the order of the calls across both streams.
FILE *capturestream(ssize_t (*write)(void *, const char *, size_t)) {
    cookie_io_functions_t functions = {nullptr, write, nullptr, nullptr};
    FILE *f = fopencookie(nullptr, "w", functions);
    if (f != nullptr) setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

}  // namespace

int capturestart(CaptureBuffer *buffer) {
    FILE *out = capturestream(writeout);
    FILE *err = capturestream(writeerr);
    if (out == nullptr || err == nullptr) {
        if (out != nullptr) fclose(out);
        if (err != nullptr) fclose(err);
        return -1;
    }
    // What the direct streams hold stays theirs and is never flushed here:
    // a forked worker would print its parent's pending bytes a second time.
    savedout = stdout;
    savederr = stderr;
    stdout = out;
    stderr = err;
    active = buffer;
    return 0;
}

void capturestop() {
    if (active == nullptr) return;
    fclose(stdout);
    fclose(stderr);
    stdout = savedout;
    stderr = savederr;
    active = nullptr;
}

bool capturing() { return active != nullptr; }

void captureadd(uint8_t kind, const void *data, size_t size) {
    CaptureBuffer *b = active;
    if (b == nullptr) return;
    if (size > RECORDMAX) {
        // Stream bytes split over records replay the same; other records stay small.
        captureadd(kind, data, RECORDMAX);
        captureadd(kind, static_cast<const char *>(data) + RECORDMAX, size - RECORDMAX);
        return;
    }
    reserve(b, HEADERSIZE + size);
    b->last = b->size;
    putheader(b, kind, size);
    if (size > 0) memcpy(b->data + b->size, data, size);
    b->size += size;
}

int capturenext(const char *data, size_t size, size_t *at, CaptureRecord *record) {
    if (*at >= size) return 0;
    if (size - *at < HEADERSIZE) return -1;
    uint32_t n;
    memcpy(&n, data + *at + 1, sizeof n);
    if (size - *at - HEADERSIZE < n) return -1;
    record->kind = uint8_t(data[*at]);
    record->data = data + *at + HEADERSIZE;
    record->size = n;
    *at += HEADERSIZE + n;
    return 1;
}

void capturereplay(const CaptureRecord &record, uint64_t countbase) {
    switch (record.kind) {
    case CAPTURE_OUT:
        for (size_t done = 0; done < record.size; done += REPLAYPART) {
            const size_t part = record.size - done < REPLAYPART ? record.size - done : REPLAYPART;
            fwrite(record.data + done, 1, part, stdout);
        }
        break;
    case CAPTURE_ERR:
        fwrite(record.data, 1, record.size, stderr);
        break;
    case CAPTURE_FLUSH:
        fflush(stdout);
        break;
    case CAPTURE_MESSAGE:
        setmessage("%.*s", int(record.size), record.data);
        putmessage();
        break;
    case CAPTURE_COUNTED: {
        uint64_t count, value;
        if (record.size <= 2 * sizeof count) break;
        memcpy(&count, record.data, sizeof count);
        memcpy(&value, record.data + sizeof count, sizeof value);
        // The format is stored with its terminating zero.
        const char *format = record.data + 2 * sizeof count;
        setmessage(format, (unsigned long)(countbase + count), (unsigned long)value);
        putmessage();
        break;
    }
    default:
        break;
    }
}
