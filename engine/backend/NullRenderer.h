// The headless backend: draws nothing and keeps the counters, for the simulator and tests.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    void beginFrame(Color4B) override { resetCounters(); }
    void drawTriangles(const Texture2D*, const Vertex*, size_t count, BlendMode) override { countDraw(count); }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
};

}  // namespace engine
