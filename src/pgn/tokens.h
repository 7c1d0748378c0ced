// The lexer's view of move text: one token at a time, each with the line and
// byte where it starts. The reader owns the buffer and the cursor; a token's
// text (a word) stands in the reader's token buffer.
#pragma once

#include <cstddef>
#include <cstdint>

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
