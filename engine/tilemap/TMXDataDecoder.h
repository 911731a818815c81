// Decoding of a TMX layer's <data> text into gids: CSV, or base64 optionally compressed
// with zlib or gzip. Each function returns false (with a short reason) on malformed input
// and never reads past what it was given, since level files may come from anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::tmx {

// Comma-separated unsigned numbers; whitespace around them is ignored.
bool decodeCsv(std::string_view text, std::vector<uint32_t>& gids, std::string& error);
// Standard base64 (whitespace ignored, '=' padding optional).
bool decodeBase64(std::string_view text, std::vector<uint8_t>& bytes, std::string& error);
// zlib or gzip stream (detected from its header); fails when the output would exceed maxBytes.
bool inflateBytes(const std::vector<uint8_t>& in, size_t maxBytes, std::vector<uint8_t>& out, std::string& error);
// Little-endian 32-bit gids; the byte count must be a multiple of 4.
bool gidsFromBytes(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& gids, std::string& error);

}  // namespace engine::tmx
