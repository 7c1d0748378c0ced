// A small strict JSON reader for the tests of the JSON Lines report: one
// value from a text, with its strings decoded, or a failure that says why.
// Strings must be valid UTF-8 without raw control characters, as the format
// demands.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct JsonValue {
    enum Kind { NONE,
                NUL,
                BOOL,
                NUMBER,
                STRING,
                ARRAY,
                OBJECT } kind = NONE;
    bool boolean = false;
    double number = 0;
    std::string text;                                        // STRING, decoded to UTF-8
    std::vector<JsonValue> items;                            // ARRAY
    std::vector<std::pair<std::string, JsonValue>> members;  // OBJECT, in order

    // The member of an object by name; a NONE value when there is none.
    const JsonValue &operator[](const std::string &name) const;
};

// Parses the whole text as one value; on failure the result is NONE and
// error says where and why.
JsonValue parsejson(const std::string &text, std::string *error);
