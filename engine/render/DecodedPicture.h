// Pixels of a picture file, decoded without touching any engine object, so that the
// texture cache's worker threads can use it. Creating the Texture2D (a Ref, autoreleased)
// must stay on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedPicture {
    std::vector<uint8_t> rgba;  // straight alpha, rows top to bottom; empty after loadSize
    int width = 0, height = 0;

    // PNG or JPEG through SDL2_image; false with `error` set on failure. Thread-safe.
    bool load(const std::string& fullPath, std::string& error);
    // Only the size, from the header of a PNG or JPEG file (a headless run draws nothing,
    // so it needs no pixels); any other file is decoded whole to learn it. Same sizes and
    // the same failures for a broken header as load(). Thread-safe.
    bool loadSize(const std::string& fullPath, std::string& error);
};

}  // namespace engine
