// The one way the engine and the game read a JSON text (level properties, map.json, stored
// texts, bridge bodies, server replies, skeletons): RapidJSON's iterative parser, so that no
// input can exhaust the stack while it is read, plus a nesting limit, so that no input
// hands the code that walks the result (often recursively) a tree deeper than it can take.
//
// The limit: arrays and objects nest at most kJsonMaxDepth (64) levels, the outermost
// counting as one; "[[1]]" is 2 deep. Nothing this game reads or writes comes near it
// (a level property is 3 deep, map.json 4, a skeleton 6). A deeper text is refused as soon
// as the parser reaches level 65, without reading the rest, so a megabyte of "[" costs
// nothing. The text must also be one complete value in valid UTF-8, with nothing after it
// but white space, and hold no NUL byte.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace engine {

inline constexpr unsigned kJsonMaxDepth = 64;

struct JsonOptions {
    // Numbers kept as the text they were written with ("1.50" stays "1.50"), as strings.
    bool numbersAsText = false;
    unsigned maxDepth = kJsonMaxDepth;
};

// Fills `doc` from `text`. On failure `doc` is null and, when given, `error` holds one line
// saying what is wrong and where (a byte offset), e.g. "nested deeper than 64 levels at
// offset 64" or "Invalid value at offset 0"; it never holds any of the text itself.
bool parseJson(std::string_view text, rapidjson::Document& doc, std::string* error = nullptr,
               const JsonOptions& options = {});

}  // namespace engine
