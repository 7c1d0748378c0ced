// The lexical rules of PGN text, written once for the reader, the game
// checker and the -j cut finder: which bytes are blanks, which characters
// end a word by themselves, the byte-order mark, the result tokens and the
// annotation glyphs.
#pragma once

#include <cstddef>
#include <cstring>

// Blanks between words: space, tab, form feed and vertical tab.
inline bool isgap(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
// What the reader passes over between elements: every byte up to the space.
inline bool blankchar(char c) { return static_cast<unsigned char>(c) <= 32; }
inline bool digitchar(char c) { return c >= '0' && c <= '9'; }
// Characters that are tokens of their own and so end a word glued to them.
inline bool selfdelimiting(char c) { return c == '{' || c == '(' || c == ')' || c == ';' || c == '$'; }

// The UTF-8 byte-order mark, passed over at the start of any line (two
// files concatenated keep the second one's).
constexpr size_t BOMSIZE = 3;
inline bool isbom(const char *p, size_t n) {
    return n >= BOMSIZE && p[0] == '\xEF' && p[1] == '\xBB' && p[2] == '\xBF';
}

// Whether the n characters at w are a result token.
inline bool isresulttoken(const char *w, size_t n) {
    return (n == 1 && w[0] == '*') || (n == 3 && (memcmp(w, "1-0", 3) == 0 || memcmp(w, "0-1", 3) == 0)) ||
           (n == 7 && memcmp(w, "1/2-1/2", 7) == 0);
}

// The length of a result token that ends the word w[0..n) after a move
// glued to it (Qh4#0-1, e4*): the part before must end as a move does; 0
// when there is none. A word that is a result token alone is not split.
inline size_t gluedresult(const char *w, size_t n) {
    static const struct {
        const char *text;
        size_t length;
    } RESULTS[] = {{"1/2-1/2", 7}, {"1-0", 3}, {"0-1", 3}, {"*", 1}};
    for (const auto &r : RESULTS) {
        if (n <= r.length || memcmp(w + n - r.length, r.text, r.length) != 0) continue;
        const char c = w[n - r.length - 1];
        const bool moveend = (c >= '1' && c <= '8') || c == '+' || c == '#' || c == '!' || c == '?' || c == 'O' ||
                             c == 'o' || c == '0' || strchr("QRBNqrbn", c) != nullptr;
        return moveend ? r.length : 0;
    }
    return 0;
}

// Annotation glyphs: the suffix glyphs and the evaluation glyphs, written
// alone or glued to the move they judge.
inline constexpr const char *EVALGLYPHS[] = {"+/-", "-/+", "+/=", "=/+", "+-", "-+", "+=", "=+",
                                             "\xC2\xB1", "\xE2\x88\x93", "\xE2\x88\x9E", "="};
inline constexpr const char *SUFFIXGLYPHS[] = {"!!", "??", "!?", "?!", "!", "?"};

// Whether the word w[0..n) is an annotation alone: a glyph, or the dots of
// "1. ... e5".
inline bool isannotationword(const char *w, size_t n) {
    bool dots = n > 0;
    for (size_t i = 0; i < n; i++) dots = dots && w[i] == '.';
    if (dots) return true;
    for (const char *g : EVALGLYPHS)
        if (strlen(g) == n && memcmp(w, g, n) == 0) return true;
    for (const char *g : SUFFIXGLYPHS)
        if (strlen(g) == n && memcmp(w, g, n) == 0) return true;
    return false;
}

// The length of the word w[0..n) without an evaluation glyph glued to its
// end (Bb5+-, e4+/-, Nf3±); n when it has none. The suffix glyphs stay:
// the move parser reads them.
inline size_t withoutevalglyph(const char *w, size_t n) {
    for (const char *g : EVALGLYPHS) {
        const size_t k = strlen(g);
        if (k == 1) continue;  // a lone '=' glued is the move text's stalemate mark
        if (n > k && memcmp(w + n - k, g, k) == 0) return n - k;
    }
    return n;
}
