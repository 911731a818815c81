// The offscreen backend: rasterises the frame on the CPU into an RGBA picture of the frame's
// pixel size, for screenshots, tests and benchmarks.
//
// Pixel centres sit at +0.5 and edges follow the top-left fill rule on a 1/16-pixel grid,
// so the two triangles of a quad cover every pixel exactly once (no seam, no double blend
// on the diagonal). Textures are sampled premultiplied and blended source-over (the
// additive mode adds colour times alpha), which is how SDL blends too: on the opaque
// background every frame starts from, the result is plain straight-alpha blending.
// Sprites drawn 1:1 sample the nearest texel (crisp, even at half-pixel positions); scaled
// or rotated ones sample bilinearly, clamped to the drawn rectangle so that neighbouring
// frames of a sheet never bleed in. Spans are filled several pixels a step with the
// widest vector instructions the CPU has (see SpanKernels.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

namespace raster {
struct Kernels;
}

class SoftwareRenderer : public Renderer {
public:
    SoftwareRenderer();
    void beginFrame(Color4B clear) override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t count, BlendMode blend) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    void endFrame() override {}

    // The last frame, rows top to bottom, frameWidth() x frameHeight(): one word a pixel,
    // bytes r g b a in memory order.
    const std::vector<uint32_t>& pixels() const { return buffer_; }
    int frameWidth() const { return frameW_; }
    int frameHeight() const { return frameH_; }
    // Transparent black outside the frame.
    Color4B pixelAt(int x, int y) const;
    // False and one log line when nothing was drawn yet or the file cannot be written.
    bool savePNG(const std::string& path) const;

    // The span kernels in use: "avx2", "sse2" or "scalar". Every table draws the same
    // pixels; choosing one (false when unknown or the CPU lacks it) is for tests and
    // benchmarks.
    const char* kernelsName() const;
    bool useKernels(const char* name);

private:
    struct PixelBox {
        int x0, y0, x1, y1;  // half-open
    };
    PixelBox currentClip() const;
    void drawTriangle(const Texture2D* texture, const Vertex* v0, const Vertex* v1, const Vertex* v2, BlendMode blend);

    const raster::Kernels* kernels_;
    std::vector<uint32_t> buffer_;
    int frameW_ = 0, frameH_ = 0;
    std::vector<PixelBox> clips_;
};

}  // namespace engine
