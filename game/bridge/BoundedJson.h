// Reading JSON that comes from outside the process (the app's host part, settings files)
// without letting its shape hurt us, and writing values into hand-built JSON texts.
//
// parseBounded() refuses texts over a size limit before reading them, and reads the rest
// with the engine's parser and a depth limit well below the engine's, so neither a huge
// body nor "[[[[…" costs memory or stack, and what the handlers walk is small.
#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

namespace bridge {

inline constexpr unsigned kMaxJsonDepth = 16;
inline constexpr size_t kMaxJsonBytes = 64 * 1024;

// False, with `why` set ("too large (N bytes)", or the parser's one line, e.g. "nested
// deeper than 16 levels at offset 16"), when the text is refused; `doc` is then null.
bool parseBounded(const std::string& text, rapidjson::Document& doc, std::string& why,
                  unsigned maxDepth = kMaxJsonDepth, size_t maxBytes = kMaxJsonBytes);

// `value` as the content of a JSON string (no surrounding quotes): quote, backslash and
// control characters escaped, invalid UTF-8 replaced by U+FFFD, so that whatever the value
// holds it stays one string of the text it is put into.
std::string jsonStringContent(const std::string& value);

// The string member `member` of an object; empty when absent or not a string.
std::string memberText(const rapidjson::Value& object, const char* member);

}  // namespace bridge
