// Reading JSON that comes from outside the process (the app's host part, settings files)
// without letting its shape hurt us, and writing values into hand-built JSON texts.
//
// parseBounded() refuses texts over a size limit or nested deeper than a depth limit before
// RapidJSON builds anything, and then parses iteratively, so neither a huge body nor
// "[[[[…" can exhaust memory or the stack. The depth scan is a separate small function so a
// shared engine helper can take its place later without touching the callers.
#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

namespace bridge {

inline constexpr int kMaxJsonDepth = 16;
inline constexpr size_t kMaxJsonBytes = 64 * 1024;

// Deepest nesting of objects and arrays in `text`, brackets inside strings ignored; stops
// counting (and answers limit + 1) as soon as `limit` is exceeded.
int jsonNestingDepth(const std::string& text, int limit);

// False, with `why` set ("too large", "nested too deeply", "not JSON"), when the text is
// refused; `doc` is then left empty.
bool parseBounded(const std::string& text, rapidjson::Document& doc, std::string& why,
                  int maxDepth = kMaxJsonDepth, size_t maxBytes = kMaxJsonBytes);

// `value` as the content of a JSON string (no surrounding quotes): quote, backslash and
// control characters escaped, invalid UTF-8 replaced by U+FFFD, so that whatever the value
// holds it stays one string of the text it is put into.
std::string jsonStringContent(const std::string& value);

// The string member `member` of an object; empty when absent or not a string.
std::string memberText(const rapidjson::Value& object, const char* member);

}  // namespace bridge
