// The one UTF-8 rule both collection outputs share: which bytes form a
// valid sequence, so that JSON and HTML pass those as they are and write
// any other byte as an escape or a replacement.
#pragma once

#include <cstddef>

// The length of the valid UTF-8 sequence of two to four bytes at s, of the
// n bytes there; 0 when s[0] begins none (an ASCII byte included).
inline size_t utf8sequence(const unsigned char *s, size_t n) {
    const unsigned c = s[0];
    size_t len = 0;
    unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    }
    if (len == 0 || len > n || s[1] < lo || s[1] > hi) return 0;
    for (size_t k = 2; k < len; k++)
        if (s[k] < 0x80 || s[k] > 0xBF) return 0;
    return len;
}
