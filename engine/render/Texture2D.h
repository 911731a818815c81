// A decoded picture: straight-alpha RGBA8 pixels kept in memory, plus whatever handle a
// backend uploaded them to. Sizes are in pixels and equal points (content scale 1), and
// are the same in every backend because decoding always happens (headless too).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D : public Ref {
public:
    // Decodes a PNG or JPEG file (full path); null and one log line on failure.
    static Texture2D* createWithFile(const std::string& fullPath);
    // Takes a copy of `rgba` (width * height * 4 bytes, rows top to bottom).
    static Texture2D* createWithPixels(const uint8_t* rgba, int width, int height);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // The same pixels premultiplied by alpha, one word each (bytes r g b a), made on first
    // use: only the software renderer needs them. Main thread only, like all drawing.
    const std::vector<uint32_t>& premultipliedPixels() const;
    // The straight-alpha RGBA of one pixel (x, y from the top-left); transparent outside.
    Color4B pixelAt(int x, int y) const;
    const std::string& getPath() const { return path_; }

    // Backend-owned upload (e.g. an SDL_Texture*); the backend frees it through the deleter.
    void* backendHandle = nullptr;
    void (*backendDeleter)(void*) = nullptr;

    Texture2D() = default;
    ~Texture2D() override;

private:
    // Takes over already decoded pixels (the texture cache's worker hands them over).
    static Texture2D* createWithDecoded(std::vector<uint8_t>&& rgba, int width, int height, const std::string& path);

    std::vector<uint8_t> pixels_;
    mutable std::vector<uint32_t> premultiplied_;
    int width_ = 0, height_ = 0;
    std::string path_;
    friend class TextureCache;
    friend class LabelTTF;  // size-only label pictures
};

}  // namespace engine
