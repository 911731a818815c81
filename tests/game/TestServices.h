// The engine services a game test ends after each test. The texture cache is kept on
// purpose: decoding every picture of a level for each test would dominate the run (it goes
// once, when the program's tests are done).
#pragma once
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"

namespace gametest {

inline void endServicesKeepingPictures() {
    engine::Director::getInstance()->setRenderer(nullptr);
    engine::Director::destroyInstance();
    engine::SpriteFrameCache::destroyInstance();
    engine::MainThreadQueue::instance().drain();
    engine::AutoreleasePool::instance().drain();
    engine::NativeBridge::destroyInstance();
    engine::UserDefault::destroyInstance();
    engine::FileUtils::destroyInstance();
}

}  // namespace gametest
