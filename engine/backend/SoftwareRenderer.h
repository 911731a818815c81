// The offscreen backend: rasterises the frame on the CPU into an RGBA picture of the frame's
// pixel size, for screenshots, tests and benchmarks.
//
// Pixel centres sit at +0.5 and edges follow the top-left fill rule on a 1/16-pixel grid,
// so the two triangles of a quad cover every pixel exactly once (no seam, no double blend
// on the diagonal). Blending is straight alpha; the additive mode adds colour times alpha.
// Sprites drawn 1:1 sample the nearest texel (crisp, even at half-pixel positions); scaled
// or rotated ones sample bilinearly, clamped to the drawn rectangle so that neighbouring
// frames of a sheet never bleed in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class SoftwareRenderer : public Renderer {
public:
    void beginFrame(Color4B clear) override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t count, BlendMode blend) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    void endFrame() override {}

    // The last frame: straight-alpha RGBA8, rows top to bottom, frameWidth() x frameHeight().
    const std::vector<uint8_t>& pixels() const { return buffer_; }
    int frameWidth() const { return frameW_; }
    int frameHeight() const { return frameH_; }
    // Transparent black outside the frame.
    Color4B pixelAt(int x, int y) const;
    // False and one log line when nothing was drawn yet or the file cannot be written.
    bool savePNG(const std::string& path) const;

private:
    struct PixelBox {
        int x0, y0, x1, y1;  // half-open
    };
    PixelBox currentClip() const;
    void drawTriangle(const Texture2D* texture, const Vertex* v0, const Vertex* v1, const Vertex* v2, BlendMode blend);

    std::vector<uint8_t> buffer_;
    int frameW_ = 0, frameH_ = 0;
    std::vector<PixelBox> clips_;
};

}  // namespace engine
