// Pixels stay in memory for the texture's whole life: the software renderer samples them,
// the SDL renderer uploads them lazily, and headless runs still need the sizes.
#include "engine/render/Texture2D.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/render/DecodedPicture.h"

namespace engine {

Texture2D* Texture2D::createWithDecoded(std::vector<uint8_t>&& rgba, int width, int height, const std::string& path) {
    auto* t = new (std::nothrow) Texture2D();
    if (!t) return nullptr;
    t->pixels_ = std::move(rgba);
    t->width_ = width;
    t->height_ = height;
    t->path_ = path;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithFile(const std::string& fullPath) {
    DecodedPicture picture;
    std::string error;
    if (!picture.load(fullPath, error)) {
        log("Texture2D: cannot decode \"%s\": %s", fullPath.c_str(), error.c_str());
        return nullptr;
    }
    return createWithDecoded(std::move(picture.rgba), picture.width, picture.height, fullPath);
}

Texture2D* Texture2D::createWithPixels(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) {
        log("Texture2D: createWithPixels needs pixels and a positive size (got %dx%d)", width, height);
        return nullptr;
    }
    std::vector<uint8_t> copy(rgba, rgba + static_cast<size_t>(width) * height * 4);
    return createWithDecoded(std::move(copy), width, height, "");
}

Color4B Texture2D::pixelAt(int x, int y) const {
    // A texture read only for its size (headless runs) has no pixels to answer with.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return {0, 0, 0, 0};
    const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

const std::vector<uint32_t>& Texture2D::premultipliedPixels() const {
    size_t n = pixels_.size() / 4;
    if (premultiplied_.size() != n) {
        premultiplied_.resize(n);
        const uint8_t* p = pixels_.data();
        for (size_t i = 0; i < n; ++i, p += 4) {
            // Rounded as round(c * a / 255), the same division the blending uses.
            uint32_t a = p[3];
            auto mul = [a](uint32_t c) {
                uint32_t t = c * a + 128;
                return (t + (t >> 8)) >> 8;
            };
            premultiplied_[i] = a == 255 ? (p[0] | (p[1] << 8) | (p[2] << 16) | 0xFF000000u)
                                         : (mul(p[0]) | (mul(p[1]) << 8) | (mul(p[2]) << 16) | (a << 24));
        }
    }
    return premultiplied_;
}

Texture2D::~Texture2D() {
    if (backendHandle && backendDeleter) backendDeleter(backendHandle);
}

}  // namespace engine
