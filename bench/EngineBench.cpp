// The engine's frame costs: stepping many running actions, and rasterising a frame of
// sprites offscreen (what a screenshot and the software path cost).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/backend/NullRenderer.h"
#include "engine/backend/SoftwareRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

Texture2D* checkerTexture(int n) {
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            uint8_t* p = &px[(size_t(y) * n + x) * 4];
            bool on = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = on ? 230 : 40;
            p[1] = 120;
            p[2] = on ? 40 : 230;
            p[3] = (x + y) % 5 == 0 ? 128 : 255;  // some blending, as real pictures have
        }
    }
    return Texture2D::createWithPixels(px.data(), n, n);
}

// A fresh director with one scene holding `count` sprites of a 77-point picture.
Scene* sceneWithSprites(int count, bool withActions) {
    Director* d = Director::getInstance();
    d->setFrameSize(640, 960);
    d->setDesignResolutionSize(640, 960, ResolutionPolicy::ExactFit);
    Scene* scene = Scene::create();
    Texture2D* tex = checkerTexture(77);
    for (int i = 0; i < count; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(Vec2(40.0f + (i * 53) % 560, 40.0f + (i * 37) % 880));
        s->setRotation(float(i % 4) * 7.5f);
        if (withActions) {
            s->runAction(RepeatForever::create(Sequence::create(
                {MoveBy::create(0.5f, Vec2(30, 0)), ScaleTo::create(0.3f, 1.2f), MoveBy::create(0.5f, Vec2(-30, 0)),
                 ScaleTo::create(0.3f, 1.0f)})));
        }
        scene->addChild(s);
    }
    d->runWithScene(scene);
    return scene;
}

void BM_ActionStep500(benchmark::State& state) {
    NullRenderer renderer;
    Director* d = Director::getInstance();
    d->setRenderer(&renderer);
    sceneWithSprites(500, true);
    d->mainLoop(1.0f / 30);
    for (auto _ : state) d->mainLoop(1.0f / 30);
    state.SetItemsProcessed(state.iterations() * 500);
    d->setRenderer(nullptr);
    Director::destroyInstance();
}
BENCHMARK(BM_ActionStep500)->Unit(benchmark::kMicrosecond);

void BM_OffscreenFrame200Sprites(benchmark::State& state) {
    SoftwareRenderer renderer;
    Director* d = Director::getInstance();
    d->setRenderer(&renderer);
    sceneWithSprites(200, false);
    d->mainLoop(1.0f / 30);
    for (auto _ : state) d->mainLoop(1.0f / 30);
    d->setRenderer(nullptr);
    Director::destroyInstance();
}
BENCHMARK(BM_OffscreenFrame200Sprites)->Unit(benchmark::kMillisecond);

}  // namespace
