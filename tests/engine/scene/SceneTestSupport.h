// A director with a running scene and a renderer that records the colour of every draw.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "../EngineStage.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VisibleRect.h"

namespace enginetest {

// `draws` holds the latest frame only, because `beginFrame` empties it; clips are ignored.
class RecordingRenderer : public engine::Renderer {
public:
    std::vector<engine::Color4B> draws;
    void beginFrame(engine::Color4B) override { draws.clear(); }
    void drawTriangles(const engine::Texture2D*, const engine::Vertex* v, size_t n, engine::BlendMode) override {
        // The first vertex stands for the whole call, and a call with no vertices is skipped, so
        // `v[0]` is never read from an empty array.
        if (n) draws.push_back(v[0].color);
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = startStage(&renderer);
        director = engine::Director::getInstance();
    }
    void TearDown() override { endStage(); }
    // At the default step 15 frames make 0.5 s.
    void frames(int n, float dt = 1.0f / 30) {
        for (int i = 0; i < n; ++i) director->mainLoop(dt);
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    // `startStage` is given its address; as a member it outlives the `endStage` call in
    // `TearDown`.
    RecordingRenderer renderer;
};

}  // namespace enginetest
