// The headless backend: draws nothing and keeps the counters, for the simulator and tests.
// Made `Headless`, it does not even take the draw walk (so the counters stay 0) and the
// textures carry only their sizes: for runs that only step the game.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    enum Mode { Counting, Headless };
    explicit NullRenderer(Mode mode = Counting) : mode_(mode) {}

    void beginFrame(Color4B) override { resetCounters(); }
    void drawTriangles(const Texture2D*, const Vertex*, size_t count, BlendMode) override { countDraw(count); }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    bool draws() const override { return mode_ == Counting; }

private:
    Mode mode_;
};

}  // namespace engine
