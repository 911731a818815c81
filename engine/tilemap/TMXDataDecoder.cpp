// Hand-written base64 and CSV readers (a few lines each, no library in our set offers them);
// inflation goes through zlib. Sizes are bounded by the caller so a hostile stream cannot
// make us allocate without limit.
#include "engine/tilemap/TMXDataDecoder.h"

#include <zlib.h>

#include <cctype>

namespace engine::tmx {

namespace {

// Six-bit value of a base64 character, or -1 for anything outside the alphabet.
int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

bool decodeCsv(std::string_view text, std::vector<uint32_t>& gids, std::string& error) {
    gids.clear();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        // Ends the loop after trailing whitespace or a trailing comma, so "1,2," gives two gids.
        // An empty text succeeds with none.
        if (i == text.size()) break;
        uint64_t value = 0;
        size_t digits = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
            value = value * 10 + static_cast<uint64_t>(text[i] - '0');
            // Tested after each digit, so value is at most 4294967295 before the next
            // multiplication and cannot overflow 64 bits, however long the number is.
            if (value > 0xffffffffull) {
                error = "CSV number out of range";
                return false;
            }
        }
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        // No digits rejects "1,,2" and "x"; the second test rejects "1 2", where something other
        // than a comma follows the number.
        if (digits == 0 || (i < text.size() && text[i] != ',')) {
            error = "bad CSV data";
            return false;
        }
        gids.push_back(static_cast<uint32_t>(value));
        if (i < text.size()) ++i;  // the comma
    }
    return true;
}

bool decodeBase64(std::string_view text, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (std::isspace(c)) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int v = base64Value(c);
        // Once a '=' has been seen, only further '=' and whitespace may follow.
        if (v < 0 || padding) {
            error = "bad base64 data";
            return false;
        }
        // Old bits fall off the top of acc, which is harmless because their bytes were already
        // stored. For "TWFu", T (19) and W (22) make 12 bits: the upper 8 give byte 77 and 4 bits
        // wait for the next character.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
        }
    }
    // A single leftover character (6 bits) cannot come from any byte sequence.
    if (bits >= 6) {
        error = "truncated base64 data";
        return false;
    }
    return true;
}

bool inflateBytes(const std::vector<uint8_t>& in, size_t maxBytes, std::vector<uint8_t>& out, std::string& error) {
    out.assign(maxBytes + 1, 0);  // one spare byte tells "too long" from "exactly full"
    z_stream s{};
    if (inflateInit2(&s, 15 + 32) != Z_OK) {  // 15 + 32: accept both zlib and gzip headers
        error = "zlib initialisation failed";
        return false;
    }
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    // One call is enough because the whole input and the whole output buffer are at hand. Any
    // result but Z_STREAM_END counts as failure, a stream that is cut short included.
    int rc = inflate(&s, Z_FINISH);
    size_t produced = out.size() - s.avail_out;
    // Called before the result is tested, so zlib's state is released on both paths.
    inflateEnd(&s);
    if (rc != Z_STREAM_END) {
        // A full buffer means the output ran out of room; otherwise the stream itself is at fault.
        error = s.avail_out == 0 ? "compressed data larger than the layer" : "bad compressed data";
        return false;
    }
    out.resize(produced);
    return true;
}

bool gidsFromBytes(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& gids, std::string& error) {
    if (bytes.size() % 4 != 0) {
        error = "layer data is not a whole number of gids";
        return false;
    }
    gids.resize(bytes.size() / 4);
    for (size_t i = 0; i < gids.size(); ++i) {
        const uint8_t* b = &bytes[i * 4];
        // Built by shifts, so the result does not depend on the machine's byte order: bytes 1, 2,
        // 0, 0 give 513. Each byte is widened first, so the shift by 24 stays unsigned.
        gids[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    return true;
}

}  // namespace engine::tmx
