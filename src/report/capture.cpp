// The record list of a capture and the stream replacements that feed it;
// the replay of its records is replay.cpp's.
#include "report/capture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

CaptureBuffer *active = nullptr;
FILE *savedout = nullptr, *savederr = nullptr;

constexpr size_t HEADERSIZE = 5;               // kind and size
constexpr size_t RECORDMAX = size_t(1) << 30;  // bytes of one record at most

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
