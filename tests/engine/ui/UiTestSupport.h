// A director running one scene, a renderer that records draws and clip rectangles, and
// finger helpers in design points, for the menu, scroll view and table view tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../EngineStage.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VisibleRect.h"

namespace uitest {

// Records, in order, "clip" / "unclip" and one "draw" per submitted batch (with the
// batch's first vertex colour).
class RecordingRenderer : public engine::Renderer {
public:
    std::vector<std::string> events;
    std::vector<engine::Rect> clips;
    std::vector<engine::Color4B> colors;
    void beginFrame(engine::Color4B) override { events.clear(); clips.clear(); colors.clear(); }
    void drawTriangles(const engine::Texture2D*, const engine::Vertex* v, size_t n, engine::BlendMode) override {
        events.push_back("draw");
        if (n) colors.push_back(v[0].color);
    }
    void pushClip(const engine::Rect& r) override { events.push_back("clip"); clips.push_back(r); }
    void popClip() override { events.push_back("unclip"); }
    void endFrame() override {}
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = enginetest::startStage(&renderer);
        director = engine::Director::getInstance();
    }
    void TearDown() override { enginetest::endStage(); }
    void frames(int n, float dt = 1.0f / 30) {
        for (int i = 0; i < n; ++i) director->mainLoop(dt);
    }
    void down(engine::Vec2 p, int id = 0) { director->dispatchTouch(0, id, p); }
    void move(engine::Vec2 p, int id = 0) { director->dispatchTouch(1, id, p); }
    void up(engine::Vec2 p, int id = 0) { director->dispatchTouch(2, id, p); }
    void cancel(engine::Vec2 p, int id = 0) { director->dispatchTouch(3, id, p); }
    void tap(engine::Vec2 p) { down(p); up(p); }
    // A finger pulled from `from` to `to` in `steps` moves, then lifted.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10) {
        down(from);
        for (int i = 1; i <= steps; ++i) move(from + (to - from) * (static_cast<float>(i) / steps));
        up(to);
    }

    // Puts a plain w x h picture into the texture cache under `name`, as if loaded from a file.
    static void cachePicture(const std::string& name, int w, int h) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
        engine::TextureCache::getInstance()->addTexture(engine::Texture2D::createWithPixels(rgba.data(), w, h), name);
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    RecordingRenderer renderer;
};

}  // namespace uitest
