// The lexer's view of a game: one token at a time, each with the line and
// byte where it starts, the header's (tags) and the move text's. The reader
// owns the buffer and the cursor; a token's text (a word, a tag) stands in
// the reader's token buffer, an escape line's in its line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pgn/lexis.h"

struct PgnReader;

enum class PgnTokenKind : uint8_t {
    MOVENUMBER,   // digits and the dots behind them
    NAG,          // '$' and its number
    WORD,         // a SAN word, or any word that is no other token
    GLYPH,        // a suffix or evaluation glyph, or the dots of "1. ... e5", standing alone
    RESULT,       // a result token (a '?' standing last in its line is one)
    COMMENT,      // a brace comment, passed over
    LINECOMMENT,  // ';' and the rest of its line, passed over
    VARSTART,     // '('
    VAREND,       // ')'
    BRACKET,      // '[': where a header may begin; the cursor stays on it
    ESCAPE,       // a line with '%' first, its text the reader's line, passed over whole
    TAG,          // a tag of the header: its text in the reader's token, its parts in a PgnTag
    MOVETEXT,     // (the header's) no tag: the move text begins where the cursor stays
};

struct PgnToken {
    PgnTokenKind kind;
    uint64_t line;  // where it starts
    uint64_t byte;
    int value;      // the number of a move number or NAG (-1: too big, reported); how a comment
                    // ended (BLOCK_CLOSED, BLOCK_OPEN, BLOCK_ATEOF, -1 for a failed input)
    bool dotted;    // a move number had its dot
    size_t start;   // its first character in the reader's line
};

// The token at the cursor, which stands on a visible character; the cursor
// moves behind it (a word ends before an evaluation glyph glued to it,
// which is the next token). 0, or -1 when the input failed (reported).
int pgntoken(PgnReader &rd, PgnToken *token);

// How a tag's value stands after its name.
constexpr int TAGVALUE_OK = 0;
constexpr int TAGVALUE_NOSTART = 1;  // no opening quote behind the name
constexpr int TAGVALUE_NOEND = 2;    // no closing quote

// The parts of a TAG token, in the reader's token: the name, up to a
// blank or a quote, and the value, from the quote that follows the name
// (blanks between) to the next quote.
struct PgnTag {
    const char *name;
    size_t namelength;
    const char *value;  // empty without its opening quote
    size_t valuelength;
    int valuestate;     // TAGVALUE_*
};

// The length of the tag name that text starts with.
inline size_t pgntagname(const char *text) {
    size_t n = 0;
    while (text[n] != '\0' && text[n] != '"' && !isgap(text[n])) n++;
    return n;
}

// The header's token at the cursor, which stands on a visible character:
// an ESCAPE line, a TAG read into the reader's token and *tag (the cursor
// behind its ']'), or MOVETEXT. *linebyte is where a game that starts with
// it starts: its line's first byte when only blanks stand before it, else
// its own. 0, or -1 when the input failed (reported).
int pgnheadertoken(PgnReader &rd, PgnToken *token, PgnTag *tag, uint64_t *linebyte);
