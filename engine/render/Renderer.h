// The one drawing interface nodes talk to. Nodes describe, renderers draw: a node
// submits triangles in design points (y up), and the backend maps them to pixels with
// the view transform the director sets. The same scene therefore runs in a window,
// offscreen into a PNG, or headless with nothing drawn at all. The backends live in
// engine/backend, which only the platform layer (and tests) include.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Types.h"

namespace engine {

class Texture2D;

struct Vertex {
    float x = 0, y = 0;  // design points, world space
    float u = 0, v = 0;  // texture coordinates 0..1, v = 0 at the picture's top
    Color4B color;       // multiplies the texel (straight alpha)
};

enum class BlendMode { Alpha, Additive };

class Renderer {
public:
    virtual ~Renderer() = default;

    // The director sets how design points map to pixels: pixel = (p - origin) * scale,
    // with y flipped so that design y = origin.y + height lands on pixel row 0.
    void setView(Vec2 designOrigin, Size designSize, int pixelWidth, int pixelHeight);
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    Vec2 toPixel(Vec2 design) const;

    virtual void beginFrame(Color4B clear) = 0;
    // `count` vertices, a multiple of 3; `texture` null draws solid colour.
    virtual void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t count,
                               BlendMode blend) = 0;
    // Restricts drawing to a design-space rectangle (scroll views); clips nest by intersection.
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;
    // False for a backend that shows nothing to anyone (the simulator's headless run): the
    // director then skips the draw walk and the texture cache reads only picture sizes.
    virtual bool draws() const { return true; }

    // Statistics of the last frame, for tests and benchmarks.
    size_t trianglesDrawn() const { return triangles_; }
    size_t drawCalls() const { return drawCalls_; }

protected:
    void countDraw(size_t vertexCount) { triangles_ += vertexCount / 3; ++drawCalls_; }
    void resetCounters() { triangles_ = 0; drawCalls_ = 0; }

    Vec2 origin_;
    Size designSize_{640, 960};
    int pixelWidth_ = 640, pixelHeight_ = 960;
    float scaleX_ = 1, scaleY_ = 1;

private:
    size_t triangles_ = 0, drawCalls_ = 0;
};

}  // namespace engine
