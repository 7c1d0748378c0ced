// Diagnostics as data: what the PGN check found, where, and the words and
// numbers its text quotes. The check emits them; one formatter renders the
// texts, and consumers (the printed messages, the collection report) read
// the same record, so a report's kind never has to be recovered from text.
#pragma once

#include <cstddef>
#include <cstdint>

// The kind a report files a diagnostic under. The names are part of the
// report's format: keep them stable.
enum class DiagKind : uint8_t {
    ILLEGAL_MOVE,
    SYNTAX,
    MOVE_NUMBER,
    BAD_RESULT_TAG,
    NO_RESULT,
    RESULT_MISMATCH,
    UNFINISHED,
    UNKNOWN_RESULT,
    NO_MOVES,
    TOO_LONG,
    NOTATION,
    BAD_FEN,
    SKIPPED,
    UNCLOSED_BLOCK,
    LONG_LINE,
    UNREADABLE,
    TRUNCATED,
    INTERNAL,
    VARIATION,
    VARIANT,
    OTHER,
};
const char *diagkindname(DiagKind kind);

// One id per text. The fields each text quotes are named beside it: a, b
// and c are numbers, word and word2 words, line the reader's line.
enum class Diag : uint8_t {
    MULTIPLE_FEN,        // line
    FEN_NO_START,        // line
    FEN_NO_END,          // line
    FEN_FIELD,           // word (the placement), line
    RESULT_NO_START,     // line
    RESULT_NO_END,       // line
    RESULT_TWICE,        // line
    RESULT_TAG,          // word (the value), line
    GAME_TOO_LONG,       // a (the ply limit), line
    ILLEGAL_MOVE,        // word, line
    NOTATION,            // word (as written), word2 (ours), line
    HEADER_EOF,          // line
    START_COUNT,         // a (legal moves), line
    MISSING_DOT,         // line
    MOVE_NUMBER,         // a (read), b (real), line
    RESULT_DIFFERS,      // a (result), word (the board's), line
    RESULT_KNOWN,        // word (the board's), a (result), line
    END_TOKEN,           // word, line
    END_MISMATCH,        // word (tag), word2 (end token), line
    RESULT_STAR,         // line
    RESULT_QUERY,        // line
    NO_END_RESULT,       // game, line
    NO_RESULT,           // game, line
    SYNTAX_WORD,         // word, line
    NO_MOVES,            // line
    UNREADABLE,          // a (plies), line, byte
    BLOCK_EOF,           // line
    LINE_TOO_LONG,       // line
    BLOCK_UNCLOSED,      // word (the close), a (its start line), b (the tag's line)
    ILLEGAL_NUMBER,      // line
    TAG_EOF,             // line
    NO_STRING_END,       // line
    TAG_NESTING,         // line
    SKIPPED_TO_HEADER,   // a (start line), line
    SKIPPED_TO_END,      // a (start line)
    SKIPPED_TO_GAME,     // a (start line), line
    VARIATION_ILLEGAL,   // word, line
    VARIANT_GAME,        // game, word (the variant), line
    CASTLING_DROPPED,    // word (the flag dropped: colour and side)
};

struct Diagnostic {
    Diag id;
    DiagKind kind;
    uint64_t line;  // the line the reader stood in
    uint64_t byte;  // bytes read so far
    uint64_t game;  // the number of the game
    const char *word;
    const char *word2;
    long a, b;
};

// The kind a diagnostic of this id is filed under unless its fault says
// otherwise.
DiagKind diagdefaultkind(Diag id);
// The text of d into out (size bytes, cut to fit, terminated), with the
// line feed the message sink removes; its length.
size_t formatdiagnostic(const Diagnostic &d, char *out, size_t size);
// For a text that counts games (the game number, later the line: two %lu),
// its printf format with d's words in place into out, for the capture that
// adds a piece's game offset; its length, 0 for the other texts.
size_t diagcountedformat(const Diagnostic &d, char *out, size_t size);
