/*
 * Turns a URL or a JSON body into text fit for the log by taking it apart, replacing secret values
 * with a fixed mark and putting the rest back in order. A URL goes through authority, fragment,
 * path and query in turn, with the path judged segment by segment. A body is parsed into a tree,
 * changed in place and written out again; strings that hold JSON go through the same steps one
 * level deeper. URL path names and JSON keys share one name test, while query values are hidden
 * without asking it. No state is kept between calls.
 */
#include "engine/base/Redact.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "engine/base/Json.h"

namespace engine {

namespace {

// The mark has a fixed length, so the log does not reveal how long the hidden value was.
constexpr std::string_view kHidden = "***";

// How many JSON texts inside JSON strings are opened, one inside the other.
constexpr int kMaxEmbeddedJson = 4;

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes of UTF-8 text can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Names are compared as the server will read them: "access%5Ftoken" is "access_token".
std::string percentDecoded(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits must exist and be hex, otherwise the '%' is copied as an ordinary character.
        // In "%5F" at i = 0 the test is 2 < 3, the byte becomes 5 * 16 + 15 = 95, which is '_',
        // and i skips the two digits.
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool secretLooking(std::string_view encodedName) { return isSecretName(percentDecoded(encodedName)); }

bool isBase64Url(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '=';
    });
}

bool isJsonWebToken(std::string_view segment) {
    size_t a = segment.find('.');
    if (a == std::string_view::npos) return false;
    size_t b = segment.find('.', a + 1);
    // Exactly two dots are required, so a name such as "a.b.c.d" is refused.
    if (b == std::string_view::npos || segment.find('.', b + 1) != std::string_view::npos) return false;
    // The third part may be empty: in "eyJh.eyJz." the second dot is at 9 and the size is 10, so b
    // + 1 == size accepts it.
    return segment.substr(0, 3) == "eyJ" && isBase64Url(segment.substr(0, a)) &&
           isBase64Url(segment.substr(a + 1, b - a - 1)) && (b + 1 == segment.size() || isBase64Url(segment.substr(b + 1)));
}

// "name=value" (or a bare value) with the value hidden.
std::string hiddenParameter(std::string_view item) {
    size_t eq = item.find('=');
    // A bare value has no name to keep and is hidden whole; an empty item stays empty, so "a=1&&b"
    // becomes "a=***&&***".
    if (eq == std::string_view::npos) return item.empty() ? std::string() : std::string(kHidden);
    return std::string(item.substr(0, eq + 1)).append(kHidden);
}

// Returns at least one part, even for empty input, which is why loggableSegment may read params[0]
// unchecked. Empty parts are kept, so joining with the same separator restores the layout. The
// views point into s and must not outlive its text.
std::vector<std::string_view> split(std::string_view s, char by) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(by, start);
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

std::string loggableSegment(std::string_view segment, bool afterSecretName) {
    std::vector<std::string_view> params = split(segment, ';');
    std::string_view proper = params[0];
    std::string out;
    // The order matters: a segment that follows a secret name is hidden whatever it looks like,
    // before its own shape is examined. An empty one gets no mark, so "/token/" stays as it is.
    if (afterSecretName && !proper.empty()) {
        out = kHidden;
    } else if (isJsonWebToken(proper)) {
        out = kHidden;
    } else if (size_t sep = proper.find_first_of("=:"); sep != std::string_view::npos &&
                                                      secretLooking(proper.substr(0, sep))) {
        // The separator is kept along with the name: "auth:abc" becomes "auth:***".
        out = std::string(proper.substr(0, sep + 1)).append(kHidden);
    } else {
        out = proper;
    }
    for (size_t i = 1; i < params.size(); ++i) out.append(";").append(hiddenParameter(params[i]));
    return out;
}

std::string loggablePath(std::string_view path) {
    std::string out;
    bool afterSecretName = false;
    std::vector<std::string_view> segments = split(path, '/');
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) out += '/';
        out += loggableSegment(segments[i], afterSecretName);
        std::string_view proper = segments[i].substr(0, segments[i].find(';'));
        afterSecretName = !proper.empty() && proper.find_first_of("=:") == std::string_view::npos &&
                          secretLooking(proper);
    }
    return out;
}

void redact(rapidjson::Value& v, rapidjson::Document::AllocatorType& alloc, int embedded);

// A string that is itself a JSON object or array (a request text carried inside a message)
// is redacted inside and written back as a string.
void redactEmbedded(rapidjson::Value& v, rapidjson::Document::AllocatorType& alloc, int embedded) {
    std::string_view text(v.GetString(), v.GetStringLength());
    size_t first = text.find_first_not_of(" \t\r\n");
    // Looking at the first non-blank character spares ordinary strings a parse.
    if (first == std::string_view::npos || (text[first] != '{' && text[first] != '[')) return;
    // The count starts at 0 for the body itself, so texts at counts 0 to 3 are opened and one
    // found at 4 is replaced whole instead of being left unread.
    if (embedded >= kMaxEmbeddedJson) {
        v.SetString(kHidden.data(), static_cast<rapidjson::SizeType>(kHidden.size()), alloc);
        return;
    }
    rapidjson::Document inner;
    if (!parseJson(text, inner)) return;
    redact(inner, inner.GetAllocator(), embedded + 1);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    inner.Accept(writer);
    // The buffer dies with this function, so the text is copied into the outer document's
    // allocator, not the inner one's.
    v.SetString(buffer.GetString(), static_cast<rapidjson::SizeType>(buffer.GetSize()), alloc);
}

// The recursion is bounded by parseJson's depth limit.
void redact(rapidjson::Value& v, rapidjson::Document::AllocatorType& alloc, int embedded) {
    if (v.IsObject()) {
        for (auto& m : v.GetObject()) {
            // A secret key hides its whole value without descending: {"auth":{"id":1}} becomes
            // {"auth":"***"}.
            if (isSecretName(std::string_view(m.name.GetString(), m.name.GetStringLength()))) {
                m.value.SetString(kHidden.data(), static_cast<rapidjson::SizeType>(kHidden.size()), alloc);
            } else {
                redact(m.value, alloc, embedded);
            }
        }
    } else if (v.IsArray()) {
        for (auto& e : v.GetArray()) redact(e, alloc, embedded);
    } else if (v.IsString()) {
        redactEmbedded(v, alloc, embedded);
    }
}

}  // namespace

bool isSecretName(std::string_view name) {
    static constexpr std::array<std::string_view, 6> kWords = {"token", "secret", "password", "key", "sig", "auth"};
    std::string l = lower(name);
    // Matching by substring also catches harmless names: "monkey" contains "key" and "design"
    // contains "sig", so their values are hidden too.
    return std::any_of(kWords.begin(), kWords.end(), [&](std::string_view w) { return l.find(w) != std::string::npos; });
}

std::string loggableUrl(std::string_view url) {
    std::string out;
    std::string_view rest = url;
    if (size_t sep = rest.find("://"); sep != std::string_view::npos &&
                                       rest.substr(0, sep).find_first_of("/?#@") == std::string_view::npos) {
        out.append(rest.substr(0, sep + 3));
        rest.remove_prefix(sep + 3);
        size_t end = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, end);
        // The last '@' ends the user part, so a password containing '@' is hidden whole:
        // "u:p@q@host" becomes "***@host".
        if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
            out.append(kHidden).append("@");
            authority.remove_prefix(at + 1);
        }
        out.append(authority);
        // remove_prefix must not be given npos, so a URL that ends after its host removes all that
        // is left.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    std::string_view fragment;
    bool hasFragment = false;
    // The fragment is cut off before the query is sought, because a '?' after '#' belongs to the
    // fragment.
    if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
        hasFragment = true;
        fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    size_t q = rest.find('?');
    out += loggablePath(rest.substr(0, q));
    if (q != std::string_view::npos) {
        out += '?';
        std::vector<std::string_view> items = split(rest.substr(q + 1), '&');
        for (size_t i = 0; i < items.size(); ++i) {
            if (i > 0) out += '&';
            out += hiddenParameter(items[i]);
        }
    }
    if (hasFragment) out.append("#").append(fragment.empty() ? "" : kHidden);
    return out;
}

std::optional<std::string> loggableJson(std::string_view body) {
    rapidjson::Document doc;
    if (!parseJson(body, doc)) return std::nullopt;
    // Redaction starts at the root, so a body that is a single JSON string is opened as well.
    redact(doc, doc.GetAllocator(), 0);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string loggableBody(std::string_view body) {
    // Empty is answered before parsing, so the log can tell "no body" from "not JSON".
    if (body.empty()) return "";
    std::optional<std::string> json = loggableJson(body);
    return json ? *json : "(not JSON, not logged)";
}

}  // namespace engine
