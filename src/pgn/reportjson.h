// The report's JSON (--report): strings escaped so that every line is valid
// JSON whatever the file holds, and the parts of a game's line. The single
// scan renders them as each line is written; a worker of the parallel check
// renders those of its piece's games, and the merger puts them together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class DiagKind : uint8_t;

// A JSON string: valid UTF-8 passes as it is; a byte that is not part of a
// valid sequence, and every control character, is written as \u00XX.
void jsonstring(std::string &out, const std::string &text);
void jsonnumber(std::string &out, uint64_t value);
// Name and value of a tag as the reader keeps it: Name "value" with the
// value's quotes and backslashes escaped.
void collectionsplittag(const std::string &token, std::string *name, std::string *value);
// A message's text as the report files it, without the line feeds before
// and after it that make room on a terminal.
std::string collectiontext(const char *message);
// Appends a message's JSON as the report gives it (fen: a move fault's
// place, empty for any other message).
void collectionmessagejson(std::string &json, uint64_t line, DiagKind kind, const std::string &text,
                           const std::string &fen);
// Appends a tag pair to the JSON of a game's tags, which begins at
// json[from]: "Name": "value", after ", " from the second on.
void collectiontagjson(std::string &json, const char *token, size_t from = 0);
// Appends what a game's report line holds after its number: its line, byte,
// tags (their JSON) and messages (theirs, after ", " from the second on),
// and the line end.
void collectionlinerest(std::string &out, uint64_t line, uint64_t byte, const std::string &tags,
                        const std::string &messages);
