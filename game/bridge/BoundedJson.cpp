/*
 * Parses JSON text under a size and a depth limit and prepares strings for hand-written JSON.
 * parseBounded turns away oversized text before the engine's parser sees it. jsonStringContent
 * walks a value byte by byte, asking utf8Sequence at each non-ASCII byte how much may be copied
 * unchanged. memberText reads a string back out of a parsed object.
 */
#include "game/bridge/BoundedJson.h"

#include <cstdint>
#include <cstdio>

#include "engine/base/Json.h"

namespace bridge {

bool parseBounded(const std::string& text, rapidjson::Document& doc, std::string& why, unsigned maxDepth,
                  size_t maxBytes) {
    // Cleared first, so a document reused from an earlier call doesn't keep its old content when
    // the size check returns early.
    doc.SetNull();
    if (text.size() > maxBytes) {
        why = "too large (" + std::to_string(text.size()) + " bytes)";
        return false;
    }
    engine::JsonOptions options;
    options.maxDepth = maxDepth;
    return engine::parseJson(text, doc, &why, options);
}

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0.
size_t utf8Sequence(const std::string& s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    // The lead byte's high bits give the length: 0xE2 >> 4 is 0xE, so 3 bytes. A continuation byte
    // (0x80 to 0xBF) or 0xF8 and above matches no pattern and gives 0.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string jsonStringContent(const std::string& value) {
    std::string out;
    out.reserve(value.size() + 8);
    for (size_t i = 0; i < value.size();) {
        unsigned char ch = static_cast<unsigned char>(value[i]);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
            ++i;
        } else if (ch < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
            ++i;
        } else if (size_t n = utf8Sequence(value, i)) {
            out.append(value, i, n);
            i += n;
        } else {
            // One byte is skipped per replacement, so a valid character right after a bad byte
            // survives. A cut-off E2 82 at the end becomes two U+FFFD.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

std::string memberText(const rapidjson::Value& object, const char* member) {
    // FindMember requires an object, so other value types must leave here.
    if (!object.IsObject()) return {};
    auto it = object.FindMember(member);
    if (it == object.MemberEnd() || !it->value.IsString()) return {};
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace bridge
