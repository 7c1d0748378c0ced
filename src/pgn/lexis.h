// The lexical rules of PGN text, written once for the reader, the game
// checker and the -j cut finder: which bytes are blanks, which characters
// end a word by themselves, line ends, the byte-order mark, escape lines,
// the head of a tag line, the result tokens and the annotation glyphs.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstring>

// Blanks between words: space, tab, form feed and vertical tab.
constexpr bool isgap(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
// What the reader passes over between elements: every byte up to the space.
inline bool blankchar(char c) { return static_cast<unsigned char>(c) <= 32; }
inline bool digitchar(char c) { return c >= '0' && c <= '9'; }
// Characters that are tokens of their own and so end a word glued to them.
constexpr bool selfdelimiting(char c) { return c == '{' || c == '(' || c == ')' || c == ';' || c == '$'; }
// The bytes that end a word, blanks and those tokens, as one table: the word
// scanner looks up every byte of every move.
struct WordEnds {
    bool end[256];
    constexpr WordEnds() : end() {
        for (int c = 0; c < 256; c++) end[c] = isgap(char(c)) || selfdelimiting(char(c));
    }
};
inline constexpr WordEnds WORDENDS{};
inline bool endsword(char c) { return WORDENDS.end[static_cast<unsigned char>(c)]; }

// Line ends: a run of CRs with an optional LF after it counts as one, and so
// does a lone LF, for the reader, the next-game test and the cut finder.
constexpr bool islineend(char c) { return c == '\r' || c == '\n'; }
// Whether c, standing behind prev, a byte of a line end, still belongs to
// that line end: a CR takes more CRs and one LF; an LF ends it. The reader
// decides byte by byte with this, where the bytes come one at a time.
constexpr bool lineendgoeson(char prev, char c) { return prev == '\r' && islineend(c); }
// The index of the first byte of a line end in p[0..n), n when there is
// none: the LF by memchr, then a CR before it, as fast as the copy of the
// line's bytes that follows it.
inline size_t findlineend(const char *p, size_t n) {
    const char *lf = static_cast<const char *>(memchr(p, '\n', n));
    const size_t before = lf != nullptr ? size_t(lf - p) : n;
    const char *cr = static_cast<const char *>(memchr(p, '\r', before));
    return cr != nullptr ? size_t(cr - p) : before;
}
// Where the line end at p[i] (a CR or an LF) stops in p[0..n): the index
// after it. *runout tells that it stopped at n inside a run of CRs, where a
// byte after n might still belong to it. p is a pointer or a RingSpan.
template <typename Bytes>
inline size_t lineendstop(const Bytes &p, size_t i, size_t n, bool *runout) {
    for (i++; i < n; i++)
        if (!lineendgoeson(p[i - 1], p[i])) {
            *runout = false;
            return i;
        }
    *runout = p[n - 1] == '\r';
    return n;
}

// The UTF-8 byte-order mark, passed over at the start of any line (two
// files concatenated keep the second one's).
constexpr size_t BOMSIZE = 3;
template <typename Bytes>
inline bool isbom(const Bytes &p, size_t n) {
    return n >= BOMSIZE && p[0] == '\xEF' && p[1] == '\xBB' && p[2] == '\xBF';
}

// An escape line: ESCAPEMARK as its first byte (behind a byte-order mark,
// which the reader takes off). The lexer hands it out whole; the skips and
// the cut finder pass it over like a blank line.
constexpr char ESCAPEMARK = '%';

// Whether the line p[0..n), its end not included, is one that the skips
// and the next-game test pass over as if it were not there: an escape line,
// or blanks alone.
template <typename Bytes>
inline bool ispassedline(const Bytes &p, size_t n) {
    if (n > 0 && p[0] == ESCAPEMARK) return true;
    for (size_t i = 0; i < n; i++)
        if (!blankchar(p[i])) return false;
    return true;
}

// How the bytes of a line from its '[' on stand as the head of a tag,
// where a game's header begins.
enum class TagHead : unsigned char {
    TAG,    // a name (a letter, then letters, digits and '_'), gaps, a quote
    NOTAG,  // something else, or the line's end, before the quote
    OPEN,   // the n bytes ran out before it was decided
};
template <typename Bytes>
inline TagHead taghead(const Bytes &p, size_t n) {
    size_t i = 1;
    if (i >= n) return TagHead::OPEN;
    if (!isalpha(static_cast<unsigned char>(p[i]))) return TagHead::NOTAG;
    while (i < n && (isalnum(static_cast<unsigned char>(p[i])) || p[i] == '_')) i++;
    while (i < n && isgap(p[i])) i++;
    if (i >= n) return TagHead::OPEN;
    return p[i] == '"' ? TagHead::TAG : TagHead::NOTAG;
}

// Whether the n characters at w are a result token.
inline bool isresulttoken(const char *w, size_t n) {
    return (n == 1 && w[0] == '*') || (n == 3 && (memcmp(w, "1-0", 3) == 0 || memcmp(w, "0-1", 3) == 0)) ||
           (n == 7 && memcmp(w, "1/2-1/2", 7) == 0);
}

// The length of a result token that ends the word w[0..n) after a move
// glued to it (Qh4#0-1, e4*): the part before must end as a move does; 0
// when there is none. A word that is a result token alone is not split.
// Every word of a game comes here: the last two characters decide first.
inline size_t gluedresult(const char *w, size_t n) {
    if (n < 2) return 0;
    const char last = w[n - 1];
    size_t length;
    if (last == '*') length = 1;
    else if ((last == '0' || last == '1') && w[n - 2] == '-') length = 3;
    else if (last == '2' && w[n - 2] == '/') length = 7;
    else return 0;
    if (n <= length || !isresulttoken(w + n - length, length)) return 0;
    const char c = w[n - length - 1];
    const bool moveend = (c >= '1' && c <= '8') || c == '+' || c == '#' || c == '!' || c == '?' || c == 'O' ||
                         c == 'o' || c == '0' || c == 'Q' || c == 'R' || c == 'B' || c == 'N' || c == 'q' ||
                         c == 'r' || c == 'b' || c == 'n';
    return moveend ? length : 0;
}

// Annotation glyphs: the evaluation glyphs and the suffix glyphs, written
// alone or glued to the move they judge.
struct Glyph {
    const char *text;
    size_t length;
};
inline constexpr Glyph EVALGLYPHS[] = {{"+/-", 3}, {"-/+", 3}, {"+/=", 3},           {"=/+", 3},
                                       {"+-", 2},  {"-+", 2},  {"+=", 2},            {"=+", 2},
                                       {"\xC2\xB1", 2}, {"\xE2\x88\x93", 3}, {"\xE2\x88\x9E", 3}, {"=", 1}};
inline constexpr Glyph SUFFIXGLYPHS[] = {{"!!", 2}, {"??", 2}, {"!?", 2}, {"?!", 2}, {"!", 1}, {"?", 1}};

// Whether the word w[0..n) is an annotation alone: a glyph, or the dots of
// "1. ... e5". Every word comes here: its first character decides first.
inline bool isannotationword(const char *w, size_t n) {
    if (n == 0) return false;
    const char c = w[0];
    if (c == '.') {
        for (size_t i = 1; i < n; i++)
            if (w[i] != '.') return false;
        return true;
    }
    if (c != '!' && c != '?' && c != '+' && c != '-' && c != '=' && c != '\xC2' && c != '\xE2') return false;
    for (const Glyph &g : EVALGLYPHS)
        if (g.length == n && memcmp(w, g.text, n) == 0) return true;
    for (const Glyph &g : SUFFIXGLYPHS)
        if (g.length == n && memcmp(w, g.text, n) == 0) return true;
    return false;
}

// The length of the word w[0..n) without an evaluation glyph glued to its
// end (Bb5+-, e4+/-, Nf3±); n when it has none. The suffix glyphs stay:
// the move parser reads them; so does a lone '=' glued, the move text's
// stalemate mark. The last characters decide first: a check's '+' passes.
inline size_t withoutevalglyph(const char *w, size_t n) {
    if (n < 3) return n;
    const char last = w[n - 1], before = w[n - 2];
    const bool maybe = (last == '-' && (before == '+' || before == '/')) ||
                       (last == '+' && (before == '-' || before == '=' || before == '/')) ||
                       (last == '=' && (before == '+' || before == '/')) || last == '\xB1' || last == '\x93' ||
                       last == '\x9E';
    if (!maybe) return n;
    for (const Glyph &g : EVALGLYPHS) {
        if (g.length == 1) continue;
        if (n > g.length && memcmp(w + n - g.length, g.text, g.length) == 0) return n - g.length;
    }
    return n;
}
