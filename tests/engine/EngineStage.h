// The stage most engine tests run on: the director at a design size with exact fit, a
// renderer, and one running scene; and the teardown that frees every engine singleton a
// test may have started, so the next test begins from nothing.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VisibleRect.h"
#include "engine/text/LabelPictureCache.h"

namespace enginetest {

inline engine::Scene* startStage(engine::Renderer* renderer, float width = 640, float height = 960) {
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(width, height);
    director->setDesignResolutionSize(width, height, engine::ResolutionPolicy::ExactFit);
    engine::VisibleRect::reset();
    director->setRenderer(renderer);
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    return scene;
}

inline void endStage() {
    if (engine::Director* d = engine::Director::getInstanceIfAlive()) d->setRenderer(nullptr);
    engine::Director::destroyInstance();
    engine::LabelPictureCache::purge();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::MainThreadQueue::instance().drain();
    engine::AutoreleasePool::instance().drain();
}

}  // namespace enginetest
