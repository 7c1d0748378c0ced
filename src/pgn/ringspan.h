// A run of bytes as a ring buffer holds it: up to the buffer's end, then on
// from its start. The cut finder and the next-game test read the bytes
// between a scan and a cut through it, wherever the ring wrapped; the
// lexical rules (lexis.h) take it as they take a plain pointer.
#pragma once

#include <cstddef>
#include <cstdint>

struct RingSpan {
    const char *first;  // the bytes before the wrap
    size_t firstsize;
    const char *second;  // and after it

    char operator[](size_t i) const { return i < firstsize ? first[i] : second[i - firstsize]; }
    RingSpan operator+(size_t k) const {
        if (k < firstsize) return RingSpan{first + k, firstsize - k, second};
        return RingSpan{second + (k - firstsize), SIZE_MAX, nullptr};
    }
};

// Plain bytes in one stretch.
inline RingSpan flatspan(const char *bytes) { return RingSpan{bytes, SIZE_MAX, nullptr}; }
