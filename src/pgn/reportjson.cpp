// The report's JSON: strings escaped so that every line is valid JSON, and
// the parts of a game's line, which the single scan renders at the line
// and a worker of the parallel check for the games of its piece.
#include "pgn/reportjson.h"

#include <cstdio>
#include <string>

#include "pgn/utf8.h"
#include "report/diagnostic.h"

// A JSON string: valid UTF-8 passes as it is; a byte that is not part of a
// valid sequence, and every control character, is written as \u00XX, so
// that every line is valid JSON whatever the file holds.
void jsonstring(std::string &out, const std::string &text) {
    out += '"';
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text.data());
    const size_t n = text.size();
    char escape[8];
    for (size_t i = 0; i < n;) {
        // A run of printable ASCII that needs no escape goes in one append.
        size_t plain = i;
        while (plain < n && s[plain] >= 0x20 && s[plain] < 0x7F && s[plain] != '"' && s[plain] != '\\') plain++;
        if (plain > i) {
            out.append(text, i, plain - i);
            i = plain;
            continue;
        }
        const unsigned c = s[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
            i++;
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
            i++;
            continue;
        }
        if (c < 0x80) {
            out += char(c);
            i++;
            continue;
        }
        const size_t len = utf8sequence(s + i, n - i);
        if (len > 0) {
            out.append(text, i, len);
            i += len;
        } else {
            snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
            i++;
        }
    }
    out += '"';
}

void collectionsplittag(const std::string &token, std::string *name, std::string *value) {
    size_t i = 0;
    while (i < token.size() && token[i] != ' ' && token[i] != '"') i++;
    *name = token.substr(0, i);
    while (i < token.size() && token[i] == ' ') i++;
    value->clear();
    if (i >= token.size() || token[i] != '"') {
        *value = token.substr(i);
        return;
    }
    for (i++; i < token.size(); i++) {
        const char c = token[i];
        if (c == '\\' && i + 1 < token.size()) {
            *value += token[++i];
        } else if (c == '"') {
            break;
        } else {
            *value += c;
        }
    }
}

void jsonnumber(std::string &out, uint64_t value) { out += std::to_string(value); }

std::string collectiontext(const char *message) {
    while (*message == '\n') message++;
    std::string text(message);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

void collectionmessagejson(std::string &out, uint64_t line, DiagKind kind, const std::string &text,
                           const std::string &fen) {
    out += "{\"line\": ";
    jsonnumber(out, line);
    out += ", \"kind\": ";
    jsonstring(out, diagkindname(kind));
    out += ", \"text\": ";
    jsonstring(out, text);
    if (!fen.empty()) {
        out += ", \"fen\": ";
        jsonstring(out, fen);
    }
    out += '}';
}

void collectiontagjson(std::string &json, const char *token, size_t from) {
    std::string name, value;
    collectionsplittag(token, &name, &value);
    if (json.size() > from) json += ", ";
    jsonstring(json, name);
    json += ": ";
    jsonstring(json, value);
}

void collectionlinerest(std::string &out, uint64_t line, uint64_t byte, const std::string &tags,
                        const std::string &messages) {
    out += ", \"line\": ";
    jsonnumber(out, line);
    out += ", \"byte\": ";
    jsonnumber(out, byte);
    out += ", \"tags\": {";
    out += tags;
    out += "}, \"messages\": [";
    out += messages;
    out += "]}\n";
}
