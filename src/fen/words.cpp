// The word scanners that FEN and EPD records are read with, and the decimal
// reader of their counters. They read a bounded text and know nothing of the
// position.
#include "fen/fen.h"

namespace {

bool isseparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

}  // namespace

int fenword(const char *text, int length, int *pos, char *word, int *size) {
    int p = *pos < 0 ? 0 : *pos;
    int capacity = *size;
    while (p < length && isseparator(text[p])) p++;
    if (p >= length) return 1;
    if (capacity < 1) return -1;
    int n = 0;
    while (p + n < length && !isseparator(text[p + n])) {
        if (n >= capacity - 1) return -1;
        word[n] = text[p + n];
        n++;
    }
    word[n] = '\0';
    *size = n;
    *pos = p + n;
    return 0;
}

// A quoted word keeps its quotation marks and may hold blanks and ";". The
// closing mark counts against the capacity like any other byte, so the
// terminator always fits the buffer the caller sized.
int epdword(const char *text, int length, int *pos, char *word, int *size) {
    int p = *pos < 0 ? 0 : *pos;
    int capacity = *size;
    while (p < length && isseparator(text[p])) p++;
    if (p >= length) return -1;
    if (capacity < 2) return -2;
    int n = 0;
    if (text[p] == ';') {
        word[0] = ';';
        word[1] = '\0';
        *size = 1;
        *pos = p + 1;
        return 1;
    }
    if (text[p] == '"') {
        word[n++] = '"';
        p += 1;
        while (p < length) {
            char c = text[p];
            if (n >= capacity - 1) return -2;
            word[n++] = c;
            p += 1;
            if (c == '"') break;
        }
    } else {
        while (p < length && !isseparator(text[p]) && text[p] != ';') {
            if (n >= capacity - 1) return -2;
            word[n++] = text[p];
            p += 1;
        }
    }
    word[n] = '\0';
    *size = n;
    *pos = p;
    return 0;
}

// Wraps around in 32 bits like the counters it reads: no overflow test.
int decvalue(const char *text) {
    if (text == nullptr || text[0] == '\0') return -1;
    uint32_t value = 0;
    for (const char *c = text; *c != '\0'; c++) {
        if (*c < '0' || *c > '9') return -1;
        value = value * 10 + uint32_t(*c - '0');
    }
    return int(value);
}
