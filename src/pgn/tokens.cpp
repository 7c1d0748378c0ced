// The move text cut into tokens by the lexical rules of lexis.h.
#include "pgn/tokens.h"

#include <cstring>

#include "pgn/lexis.h"
#include "pgn/reader.h"
#include "pgn/skip.h"

namespace {

// Whether only blanks follow the cursor in its line.
bool restblank(const PgnReader &rd) {
    // A cursor already at the line's end leaves nothing to look at and counts as blank.
    for (size_t i = rd.cursor; i < rd.linelen; i++)
        if (!blankchar(rd.linebuf[i])) return false;
    return true;
}

}  // namespace

// The cursor must stand on a character of the line. The return is 0 on every path; a failed number
// or comment shows only in t->value, which the caller has to look at.
int pgntoken(PgnReader &rd, PgnToken *t) {
    const char c = rd.linebuf[rd.cursor];
    // At the line's end the zero stands in for the next character and matches none of the tests
    // below.
    const char after = rd.cursor + 1 < rd.linelen ? rd.linebuf[rd.cursor + 1] : '\0';
    *t = PgnToken{PgnTokenKind::WORD, rd.line, rd.linestart + rd.cursor, 0, false, rd.cursor};
    switch (c) {
    case '$':
        t->kind = PgnTokenKind::NAG;
        rd.cursor++;
        t->value = pgnnumber(rd);
        return 0;
    case ';':
        t->kind = PgnTokenKind::LINECOMMENT;
        rd.cursor = rd.linelen;
        return 0;
    case '{':
        t->kind = PgnTokenKind::COMMENT;
        // The comment may run over several lines, so the token's place was noted beforehand. The
        // value is a BLOCK_ code, or -1 when the input failed.
        t->value = pgnskipblock(rd, '}', 0, 0);
        return 0;
    case '(':
        t->kind = PgnTokenKind::VARSTART;
        rd.cursor++;
        return 0;
    case ')':
        t->kind = PgnTokenKind::VAREND;
        rd.cursor++;
        return 0;
    // The bracket is not consumed: calling again without moving the cursor gives the same token.
    case '[': t->kind = PgnTokenKind::BRACKET; return 0;
    case ESCAPEMARK:
        // The mark counts only in the line's first column; elsewhere it is read as part of a word.
        if (rd.cursor != 0) break;
        t->kind = PgnTokenKind::ESCAPE;
        rd.cursor = rd.linelen;
        return 0;
    default: break;
    }
    // "1-0" and "1/2-1/2" must reach the result test below, hence the look at the second
    // character. A leading 0 is no move number either, which leaves "0-1" to the same test.
    if (c >= '1' && c <= '9' && after != '-' && after != '/') {
        t->kind = PgnTokenKind::MOVENUMBER;
        t->value = pgnnumber(rd);
        if (t->value < 0) return 0;
        t->dotted = rd.cursor < rd.linelen && rd.linebuf[rd.cursor] == '.';
        while (rd.cursor < rd.linelen && rd.linebuf[rd.cursor] == '.') rd.cursor++;
        return 0;
    }
    pgnwordhere(rd);
    if (isresulttoken(rd.token, rd.toklen)) {
        t->kind = PgnTokenKind::RESULT;
    } else if (isannotationword(rd.token, rd.toklen)) {
        // A '?' standing last in its line is the result '?'.
        t->kind = rd.toklen == 1 && rd.token[0] == '?' && restblank(rd) ? PgnTokenKind::RESULT : PgnTokenKind::GLYPH;
    } else {
        // An evaluation glyph glued to a move is handed back: for "e4!?" toklen falls from 4 to 2
        // and the cursor steps back 2, so the next call reads "!?" as its own token.
        const size_t bare = withoutevalglyph(rd.token, rd.toklen);
        rd.cursor -= rd.toklen - bare;
        rd.token[bare] = '\0';
        rd.toklen = bare;
    }
    return 0;
}

int pgnheadertoken(PgnReader &rd, PgnToken *t, PgnTag *tag, uint64_t *linebyte) {
    *t = PgnToken{PgnTokenKind::TAG, rd.line, rd.linestart + rd.cursor, 0, false, rd.cursor};
    // When only gaps precede the token, linebyte is the line's start; otherwise it is the token's
    // own byte. With a line starting at byte 100, a second tag in column 8 gives 108.
    size_t lead = 0;
    while (lead < rd.cursor && isgap(rd.linebuf[lead])) lead++;
    *linebyte = lead == rd.cursor ? rd.linestart : t->byte;
    if (rd.linebuf[rd.cursor] != '[') {
        // The token text is emptied so that nothing of an earlier token remains. Move text stays
        // unread at the cursor; an escape line is passed whole.
        rd.toklen = 0;
        rd.token[0] = '\0';
        t->kind = PgnTokenKind::MOVETEXT;
        if (pgnatescape(rd)) {
            t->kind = PgnTokenKind::ESCAPE;
            rd.cursor = rd.linelen;
        }
        return 0;
    }
    size_t name = 0;
    if (pgntagtext(rd, &name) < 0) return -1;
    const char *text = rd.token;
    size_t v = name;
    while (isgap(text[v])) v++;
    *tag = PgnTag{text, name, text + v, 0, TAGVALUE_NOSTART};
    // Without an opening quote the tag keeps TAGVALUE_NOSTART and a length of 0.
    if (text[v] != '"') return 0;
    // The value runs to the next quote; a zero byte from the line ends the
    // text before it. The search runs by memchr: every tag of every game
    // comes here.
    const char *value = text + v + 1;
    const size_t rest = rd.toklen - v - 1;
    const char *quote = static_cast<const char *>(memchr(value, '"', rest));
    size_t n = quote != nullptr ? size_t(quote - value) : rest;
    // Only the value itself is searched, so a zero byte behind the closing quote does no harm. One
    // before it cuts the value short and clears quote, which makes the tag TAGVALUE_NOEND although
    // a quote follows.
    const char *zero = static_cast<const char *>(memchr(value, '\0', n));
    if (zero != nullptr) {
        n = size_t(zero - value);
        quote = nullptr;
    }
    *tag = PgnTag{text, name, value, n, quote != nullptr ? TAGVALUE_OK : TAGVALUE_NOEND};
    return 0;
}
