// The one formatter of the PGN check's diagnostics, and their kinds.
#include "report/diagnostic.h"

#include <cstdio>

namespace {

// Characters, not pointers: the table needs no relocation.
constexpr char KINDNAMES[][16] = {
    "illegal-move", "syntax",    "move-number",    "bad-result-tag", "no-result",  "result-mismatch", "unfinished",
    "unknown-result", "no-moves", "too-long",      "notation",       "bad-fen",    "skipped",         "unclosed-block",
    "long-line",    "unreadable", "truncated",     "internal",       "variation",  "variant",         "other",
};
// The lookup goes by index, so the names must stand in the order of DiagKind. This check catches a
// missing or surplus name, but not two that are swapped. A name may have 15 characters at most, as
// "result-mismatch" has, because the terminating zero takes the sixteenth byte.
static_assert(sizeof KINDNAMES / sizeof KINDNAMES[0] == size_t(DiagKind::OTHER) + 1, "one name per kind");

// Shared by formatdiagnostic, which fills in the numbers, and diagcountedformat, which hands out
// the format itself, so both give the same wording. The game number must stay before the line in
// each.
constexpr const char *NO_END_RESULT_FORMAT = "*** Warning: No end result in game %lu before line %lu !\n";
constexpr const char *NO_RESULT_FORMAT = "*** Warning: No result in game %lu before line %lu !\n";
// Head, variant name and tail joined must spell the same text as the VARIANT_GAME case of
// formatdiagnostic, which keeps its own literal. A change of wording has to be made in both
// places.
constexpr const char *VARIANT_HEAD = "*** Note: Game %lu is a ";
constexpr const char *VARIANT_TAIL = " game, not checked, in line %lu !\n";

}  // namespace

// The kind indexes the table unchecked, so it must be one of the enumerators. The result points
// into static storage and is not to be freed.
const char *diagkindname(DiagKind kind) { return KINDNAMES[size_t(kind)]; }

// The switch names every Diag and has no default label, so a compiler that warns about unhandled
// enumerators can point out a new id that was given no kind here.
DiagKind diagdefaultkind(Diag id) {
    switch (id) {
    case Diag::MULTIPLE_FEN:
    case Diag::FEN_NO_START:
    case Diag::FEN_NO_END:
    case Diag::FEN_FIELD:
    case Diag::CASTLING_DROPPED: return DiagKind::BAD_FEN;
    case Diag::RESULT_NO_START:
    case Diag::RESULT_NO_END:
    case Diag::RESULT_TWICE:
    case Diag::RESULT_TAG: return DiagKind::BAD_RESULT_TAG;
    case Diag::GAME_TOO_LONG: return DiagKind::TOO_LONG;
    case Diag::ILLEGAL_MOVE:
    // An end token is filed with the illegal moves, although its printed text is worded as a
    // warning about the end.
    case Diag::END_TOKEN: return DiagKind::ILLEGAL_MOVE;
    case Diag::NOTATION: return DiagKind::NOTATION;
    // Input that ends early gets one kind, whether it stopped in the header, in a block or in a
    // tag.
    case Diag::HEADER_EOF:
    case Diag::BLOCK_EOF:
    case Diag::TAG_EOF: return DiagKind::TRUNCATED;
    case Diag::START_COUNT: return DiagKind::INTERNAL;
    case Diag::MISSING_DOT:
    case Diag::SYNTAX_WORD:
    case Diag::ILLEGAL_NUMBER:
    case Diag::NO_STRING_END:
    case Diag::TAG_NESTING: return DiagKind::SYNTAX;
    case Diag::MOVE_NUMBER: return DiagKind::MOVE_NUMBER;
    case Diag::RESULT_DIFFERS:
    case Diag::RESULT_KNOWN:
    case Diag::END_MISMATCH: return DiagKind::RESULT_MISMATCH;
    case Diag::RESULT_STAR: return DiagKind::UNFINISHED;
    case Diag::RESULT_QUERY: return DiagKind::UNKNOWN_RESULT;
    case Diag::NO_END_RESULT:
    case Diag::NO_RESULT: return DiagKind::NO_RESULT;
    case Diag::NO_MOVES: return DiagKind::NO_MOVES;
    case Diag::UNREADABLE: return DiagKind::UNREADABLE;
    case Diag::LINE_TOO_LONG: return DiagKind::LONG_LINE;
    case Diag::BLOCK_UNCLOSED: return DiagKind::UNCLOSED_BLOCK;
    case Diag::SKIPPED_TO_HEADER:
    case Diag::SKIPPED_TO_END:
    case Diag::SKIPPED_TO_GAME: return DiagKind::SKIPPED;
    case Diag::VARIATION_ILLEGAL: return DiagKind::VARIATION;
    case Diag::VARIANT_GAME: return DiagKind::VARIANT;
    }
    // Reached only by a value that is none of the enumerators above.
    return DiagKind::OTHER;
}

// Picks a ready format for the two result warnings, or assembles one for a variant game. Any other
// id returns 0 before a byte of out is written, so the caller must look at the length before using
// the buffer.
size_t diagcountedformat(const Diagnostic &d, char *out, size_t size) {
    const char *format = d.id == Diag::NO_END_RESULT ? NO_END_RESULT_FORMAT
                         : d.id == Diag::NO_RESULT   ? NO_RESULT_FORMAT
                                                     : nullptr;
    size_t n = 0;
    auto put = [&](char c) {
        // One byte is held back for the terminator: with size 10, n stops at 9 and the zero goes
        // to out[9]. With size 0 the test fails at once and nothing is stored.
        if (n + 1 < size) out[n++] = c;
    };
    if (format != nullptr) {
        // Copied character by character and not printed, so both %lu are still in place for the
        // later formatting.
        for (const char *p = format; *p != '\0'; p++) put(*p);
    } else if (d.id == Diag::VARIANT_GAME) {
        // The variant's name goes into the format, its percent signs doubled.
        for (const char *p = VARIANT_HEAD; *p != '\0'; p++) put(*p);
        for (const char *p = d.word != nullptr ? d.word : ""; *p != '\0'; p++) {
            // A name such as "a%b" is stored as "a%%b", which printf turns back into "a%b". A
            // single percent sign would be read as a conversion and take an argument meant for the
            // game or the line.
            if (*p == '%') put('%');
            put(*p);
        }
        for (const char *p = VARIANT_TAIL; *p != '\0'; p++) put(*p);
    } else {
        return 0;
    }
    if (size > 0) out[n] = '\0';
    return n;
}

// Each case leaves in n what snprintf returned, and the common end turns that into the length
// really stored. The text depends on the id alone, and d.kind is not consulted.
size_t formatdiagnostic(const Diagnostic &d, char *out, size_t size) {
    // The %lu conversions need exactly unsigned long, whatever type the fields have on the
    // platform.
    const unsigned long line = (unsigned long)d.line, a = (unsigned long)d.a, b = (unsigned long)d.b;
    // A null word is printed as empty text, since passing null to %s is undefined.
    const char *w = d.word != nullptr ? d.word : "", *w2 = d.word2 != nullptr ? d.word2 : "";
    int n = 0;
    switch (d.id) {
    case Diag::MULTIPLE_FEN: n = snprintf(out, size, "Multiple FEN tags in PGN header in line %lu !\n", line); break;
    case Diag::FEN_NO_START: n = snprintf(out, size, "Missing start of string in FEN tag in line %lu !\n", line); break;
    case Diag::FEN_NO_END: n = snprintf(out, size, "Missing end of string in FEN tag in line %lu !\n", line); break;
    case Diag::FEN_FIELD: n = snprintf(out, size, "Illegal first FEN field <%s> in line %lu !\n", w, line); break;
    case Diag::RESULT_NO_START:
        n = snprintf(out, size, "Missing start of string in result tag in line %lu !\n", line);
        break;
    case Diag::RESULT_NO_END: n = snprintf(out, size, "Missing end of string in result tag in line %lu !\n", line); break;
    case Diag::RESULT_TWICE:
        n = snprintf(out, size, "*** Warning: Got more than one result tag in line %lu !\n", line);
        break;
    case Diag::RESULT_TAG: n = snprintf(out, size, "*** Warning: Illegal result tag = %s in line %lu !\n", w, line); break;
    case Diag::GAME_TOO_LONG:
        n = snprintf(out, size, "*** Warning: Game with more than %lu moves in line %lu !\n", a, line);
        break;
    case Diag::ILLEGAL_MOVE: n = snprintf(out, size, "***** Illegal move (%s) in line %lu ! *****\n", w, line); break;
    // This text starts with a line feed as well as ending with one, and the returned length counts
    // both.
    case Diag::NOTATION: n = snprintf(out, size, "\n*** Warning %s != %s in line %lu !\n", w, w2, line); break;
    case Diag::HEADER_EOF: n = snprintf(out, size, "Premature EOF found in line %lu !\n", line); break;
    case Diag::START_COUNT:
        // Taken from d.a and not from the unsigned copy, because %d expects a signed int.
        n = snprintf(out, size, "Internal error: Initial pos givs %d legal moves in line %lu !\n", int(d.a), line);
        break;
    case Diag::MISSING_DOT: n = snprintf(out, size, "Missing '.' after move number in line %lu !\n", line); break;
    case Diag::MOVE_NUMBER:
        n = snprintf(out, size, "Read move number: %u, real move number: %u in line %lu !\n", unsigned(a), unsigned(b),
                     line);
        break;
    case Diag::RESULT_DIFFERS:
        n = snprintf(out, size, "*** Warning: Result=%d differs from real result = %s in line %lu !\n", int(d.a), w,
                     line);
        break;
    case Diag::RESULT_KNOWN:
        n = snprintf(out, size, "*** Warning: Real result: %s is known, but result=%d in line %lu !\n", w, int(d.a),
                     line);
        break;
    case Diag::END_TOKEN: n = snprintf(out, size, "*** Warning: end = %s in line %lu !\n", w, line); break;
    case Diag::END_MISMATCH:
        n = snprintf(out, size, "*** Warning: Result tag: %s != end tag: %s in line %lu !\n", w, w2, line);
        break;
    case Diag::RESULT_STAR: n = snprintf(out, size, "*** Warning: Result = '*' in line %lu !\n", line); break;
    case Diag::RESULT_QUERY: n = snprintf(out, size, "*** Warning: Result = '?' in line %lu !\n", line); break;
    case Diag::NO_END_RESULT: n = snprintf(out, size, NO_END_RESULT_FORMAT, (unsigned long)d.game, line); break;
    case Diag::NO_RESULT: n = snprintf(out, size, NO_RESULT_FORMAT, (unsigned long)d.game, line); break;
    case Diag::SYNTAX_WORD: n = snprintf(out, size, "*** Warning: Illegal PGN syntax: %s in line %lu !\n", w, line); break;
    case Diag::NO_MOVES: n = snprintf(out, size, "*** Warning: Read game with no moves in line %lu !\n", line); break;
    case Diag::UNREADABLE:
        // The only text that quotes the byte position; a holds the plies.
        n = snprintf(out, size, "Error in move %lu, line %lu, byte %lu !\n", a, line, (unsigned long)d.byte);
        break;
    case Diag::BLOCK_EOF: n = snprintf(out, size, "Unexpected EOF inside block in line %lu !\n", line); break;
    case Diag::LINE_TOO_LONG: n = snprintf(out, size, "Line %lu too long !\n", line); break;
    case Diag::BLOCK_UNCLOSED:
        // Both line numbers come from a and b, the block's start and the tag that cut it off;
        // d.line is not used.
        n = snprintf(out, size, "Block to '%s' starting in line %lu not closed before the tag in line %lu !\n", w, a,
                     b);
        break;
    case Diag::ILLEGAL_NUMBER: n = snprintf(out, size, "Illegal number in line %lu !\n", line); break;
    case Diag::TAG_EOF: n = snprintf(out, size, "Premature EOF at line %lu !\n", line); break;
    case Diag::NO_STRING_END: n = snprintf(out, size, "*** Warning: No end of string found in line %lu !\n", line); break;
    case Diag::TAG_NESTING: n = snprintf(out, size, "*** Warning: Illegal '[]' nesting in line %lu !\n", line); break;
    case Diag::SKIPPED_TO_HEADER:
        n = snprintf(out, size, "--- Skipped to next header from line %lu to %lu !\n", a, line);
        break;
    // Only the start of the skipped stretch is quoted, as it runs to the end of the file.
    case Diag::SKIPPED_TO_END: n = snprintf(out, size, "--- Skipped to end of file from line %lu !\n", a); break;
    case Diag::SKIPPED_TO_GAME:
        n = snprintf(out, size, "--- Skipped to next game from line %lu to %lu !\n", a, line);
        break;
    case Diag::VARIATION_ILLEGAL:
        n = snprintf(out, size, "*** Warning: Illegal move in variation: %s in line %lu !\n", w, line);
        break;
    case Diag::VARIANT_GAME:
        // Here the name is an argument of %s, so its percent signs need no doubling as they do in
        // diagcountedformat.
        n = snprintf(out, size, "*** Note: Game %lu is a %s game, not checked, in line %lu !\n", (unsigned long)d.game,
                     w, line);
        break;
    case Diag::CASTLING_DROPPED:
        // The one text without any line number.
        n = snprintf(out, size, "Inconsistent %s castling flag !\n", w);
        break;
    }
    // snprintf reports an encoding error with a negative value, which would become a huge length
    // when cast to size_t.
    if (n < 0) n = 0;
    // snprintf returns the length the whole text would have had. With size 64, a text of 80
    // characters gives 63, the part that fitted before the terminator, and a text of 40 gives 40.
    // Size 0 is handled first because size - 1 would wrap around.
    return size == 0 ? 0 : size_t(n) < size ? size_t(n) : size - 1;
}
