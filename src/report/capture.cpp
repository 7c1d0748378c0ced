// The record list of a capture; the message sink feeds it, and the replay
// of its records is replay.cpp's.
#include "report/capture.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t HEADERSIZE = 5;               // kind and size
constexpr size_t RECORDMAX = size_t(1) << 30;  // bytes of one record at most

void reserve(CaptureBuffer &b, size_t more) {
    if (b.size + more <= b.capacity) return;
    size_t capacity = b.capacity < 4096 ? 4096 : b.capacity;
    while (capacity < b.size + more) capacity *= 2;
    char *data = static_cast<char *>(realloc(b.data, capacity));
    if (data == nullptr) abort();
    b.data = data;
    b.capacity = capacity;
}

void putheader(CaptureBuffer &b, uint8_t kind, size_t size) {
    const uint32_t n = uint32_t(size);
    b.data[b.size] = char(kind);
    memcpy(b.data + b.size + 1, &n, sizeof n);
    b.size += HEADERSIZE;
}

}  // namespace

void capturebytes(CaptureBuffer &b, uint8_t kind, const char *data, size_t size) {
    if (b.size > 0 && uint8_t(b.data[b.last]) == kind) {
        uint32_t n;
        memcpy(&n, b.data + b.last + 1, sizeof n);
        if (size_t(n) + size <= RECORDMAX) {
            reserve(b, size);
            memcpy(b.data + b.size, data, size);
            b.size += size;
            n += uint32_t(size);
            memcpy(b.data + b.last + 1, &n, sizeof n);
            return;
        }
    }
    captureadd(b, kind, data, size);
}

// A short text goes through a buffer on the stack, a longer one through one
// sized for it.
void captureformat(CaptureBuffer &b, uint8_t kind, const char *format, va_list args) {
    char text[1024];
    va_list again;
    va_copy(again, args);
    const int n = vsnprintf(text, sizeof text, format, args);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (size_t(n) < sizeof text) {
        capturebytes(b, kind, text, size_t(n));
    } else {
        std::string longer(size_t(n) + 1, '\0');
        vsnprintf(longer.data(), longer.size(), format, again);
        capturebytes(b, kind, longer.data(), size_t(n));
    }
    va_end(again);
}

void captureadd(CaptureBuffer &b, uint8_t kind, const void *data, size_t size) {
    if (size > RECORDMAX) {
        // Stream bytes split over records replay the same; other records stay small.
        captureadd(b, kind, data, RECORDMAX);
        captureadd(b, kind, static_cast<const char *>(data) + RECORDMAX, size - RECORDMAX);
        return;
    }
    reserve(b, HEADERSIZE + size);
    b.last = b.size;
    putheader(b, kind, size);
    if (size > 0) memcpy(b.data + b.size, data, size);
    b.size += size;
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
