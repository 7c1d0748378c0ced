// The strict JSON reader of the tests.
#include "support/json.h"

#include <cstdlib>

namespace {

// A recursive descent reader that walks the text once: value() looks at the first byte of a value,
// hands strings to string() and calls itself for members and items. The index i is shared by all
// the steps, and each one leaves it just behind what it consumed. A step that fails records the
// reason through fail() and returns false, which its callers pass straight up. parsejson() starts
// the walk and turns its outcome into a result or an error text.
struct Parser {
    const std::string &s;
    size_t i = 0;
    std::string error;

    // Keeps only the first error, and returns false so that a caller can report and leave in one
    // statement. The byte given is where i stands at that moment, which may be past the offending
    // character.
    bool fail(const char *why) {
        if (error.empty()) error = std::string(why) + " at byte " + std::to_string(i);
        return false;
    }
    void blanks() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) i++;
    }
    // Appends c as one to four bytes, six bits in each continuation byte: 0xE9 becomes 0xC3 0xA9.
    static void pututf8(std::string &out, unsigned c) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    // Expects i just behind the 'u' and moves it past the four digits. "00e9" builds up as 0, 0,
    // 14, 233.
    bool hex4(unsigned *c) {
        if (i + 4 > s.size()) return fail("short \\u escape");
        *c = 0;
        for (int k = 0; k < 4; k++) {
            const char h = s[i++];
            *c = *c * 16 + unsigned(h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                                                 : h >= 'A' && h <= 'F'   ? h - 'A' + 10
                                                                                          : 99);
            if (*c > 0xFFFF) return fail("bad hex digit");
        }
        return true;
    }
    // A raw UTF-8 sequence starting at i, copied to out.
    bool utf8(std::string &out) {
        const unsigned char c = (unsigned char)s[i];
        // The length comes from the lead byte. Stray continuation bytes and 0xC0 and 0xC1 get 0;
        // bytes above 0xF4 get 3 here and are refused by the next test.
        size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0            ? 3
                                              : c >= 0xC2 && c <= 0xDF ? 2
                                                                       : 0;
        if (len == 0 || c > 0xF4 || i + len > s.size()) return fail("invalid UTF-8");
        // All continuation bytes are checked before anything is copied, so out never receives part
        // of a sequence.
        for (size_t k = 1; k < len; k++)
            if (((unsigned char)s[i + k] & 0xC0) != 0x80) return fail("invalid UTF-8");
        out.append(s, i, len);
        i += len;
        return true;
    }
    // Expects i on the opening quote and leaves it behind the closing one. Text is appended to
    // out, which is not cleared first.
    bool string(std::string &out) {
        i++;  // the opening quote
        while (i < s.size() && s[i] != '"') {
            const unsigned char c = (unsigned char)s[i];
            if (c < 0x20) return fail("raw control character in a string");
            if (c >= 0x80) {
                if (!utf8(out)) return false;
                continue;
            }
            if (c != '\\') {
                out += char(c);
                i++;
                continue;
            }
            // Steps over the backslash and makes sure a character follows before it is read.
            if (++i >= s.size()) return fail("escape at the end");
            const char e = s[i++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = 0;
                if (!hex4(&cp)) return false;
                pututf8(out, cp);
                break;
            }
            default: return fail("bad escape");
            }
        }
        if (i >= s.size()) return fail("unterminated string");
        i++;
        return true;
    }
    // Fills v, which should be fresh, as members and items are added to what it holds. Blanks
    // before the value are skipped, those after it are left to the caller. Each level of nesting
    // is one more level of recursion.
    bool value(JsonValue &v) {
        blanks();
        if (i >= s.size()) return fail("no value");
        const char c = s[i];
        if (c == '"') {
            v.kind = JsonValue::STRING;
            return string(v.text);
        }
        if (c == '{') {
            v.kind = JsonValue::OBJECT;
            i++;
            blanks();
            // The empty object is settled before the loop, so inside it a key is required after
            // every comma and {"a":1,} fails.
            if (i < s.size() && s[i] == '}') return ++i, true;
            for (;;) {
                blanks();
                if (i >= s.size() || s[i] != '"') return fail("object key expected");
                std::string name;
                if (!string(name)) return false;
                blanks();
                if (i >= s.size() || s[i] != ':') return fail("':' expected");
                i++;
                JsonValue member;
                if (!value(member)) return false;
                // Members keep their order in the text, and a repeated name is stored again rather
                // than replaced.
                v.members.emplace_back(name, member);
                blanks();
                if (i < s.size() && s[i] == ',') {
                    i++;
                    continue;
                }
                if (i < s.size() && s[i] == '}') return ++i, true;
                return fail("',' or '}' expected");
            }
        }
        if (c == '[') {
            v.kind = JsonValue::ARRAY;
            i++;
            blanks();
            // As with objects, only an empty array may close here; in [1,] the ']' reaches value()
            // and is an unexpected character.
            if (i < s.size() && s[i] == ']') return ++i, true;
            for (;;) {
                JsonValue item;
                if (!value(item)) return false;
                v.items.push_back(item);
                blanks();
                if (i < s.size() && s[i] == ',') {
                    i++;
                    continue;
                }
                if (i < s.size() && s[i] == ']') return ++i, true;
                return fail("',' or ']' expected");
            }
        }
        // compare() shortens its range at the end of the text, so a cut-off "tr" is simply
        // unequal. Only the four letters are consumed: in "truex" the x is left for the caller to
        // refuse.
        if (s.compare(i, 4, "true") == 0) {
            v.kind = JsonValue::BOOL;
            v.boolean = true;
            i += 4;
            return true;
        }
        if (s.compare(i, 5, "false") == 0) {
            v.kind = JsonValue::BOOL;
            i += 5;
            return true;
        }
        if (s.compare(i, 4, "null") == 0) {
            v.kind = JsonValue::NUL;
            i += 4;
            return true;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            const char *start = s.c_str() + i;
            char *end = nullptr;
            v.kind = JsonValue::NUMBER;
            v.number = strtod(start, &end);
            // strtod tells where the number stopped, and i moves there: for "12,5" it advances by
            // 2 and leaves the comma.
            i += size_t(end - start);
            return true;
        }
        return fail("unexpected character");
    }
};

// Has static lifetime because operator[] returns references to it.
const JsonValue NOVALUE;

}  // namespace

// Searches in text order, so the first of several equal names wins. A missing name gives the
// shared empty value, not an error, which lets lookups be chained.
const JsonValue &JsonValue::operator[](const std::string &name) const {
    for (const auto &m : members)
        if (m.first == name) return m.second;
    return NOVALUE;
}

// error may be null. On failure the partly built value is dropped for a default one; on success
// error is cleared, so an old message does not linger.
JsonValue parsejson(const std::string &text, std::string *error) {
    Parser p{text, 0, std::string()};
    JsonValue v;
    if (p.value(v)) {
        p.blanks();
        // For "1 2" the value ends at byte 1 and the blank is skipped, so this reports byte 2.
        if (p.i != text.size()) p.fail("text after the value");
    }
    if (!p.error.empty()) {
        if (error) *error = p.error;
        return JsonValue{};
    }
    if (error) error->clear();
    return v;
}
