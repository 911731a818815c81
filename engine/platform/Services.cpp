/*
 * Ends the engine's shared services in one fixed order and runs the game's own named resets in
 * between. Adding and removing resets edit one process-wide list, which the teardown reads but
 * does not clear, so the same resets run again at the next teardown. The list has no lock.
 */
#include "engine/platform/Services.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/action/AnimationCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/io/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/VisibleRect.h"
#include "engine/text/LabelPictureCache.h"

namespace engine {

namespace {

struct GameReset {
    std::string name;
    std::function<void()> reset;
};

// A function-local static is built on first call, so a registration made during static
// initialisation in another file still finds a list.
std::vector<GameReset>& gameResets() {
    static std::vector<GameReset> resets;
    return resets;
}

}  // namespace

void addServiceReset(const std::string& name, std::function<void()> reset) {
    auto& resets = gameResets();
    auto it = std::find_if(resets.begin(), resets.end(), [&](const GameReset& r) { return r.name == name; });
    // Registering A, B, then A again leaves A first with its new function, so teardown runs B,
    // then A.
    if (it != resets.end()) {
        it->reset = std::move(reset);
    } else {
        resets.push_back({name, std::move(reset)});
    }
}

void removeServiceReset(const std::string& name) {
    std::erase_if(gameResets(), [&](const GameReset& r) { return r.name == name; });
}

void resetServices() {
    // Asking only for a living director avoids creating one just to destroy it.
    if (Director* d = Director::getInstanceIfAlive()) d->setRenderer(nullptr);
    Director::destroyInstance();

    // A copy: a reset may register or remove resets.
    std::vector<GameReset> resets = gameResets();
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) {
        // Calling an empty std::function would throw, so an empty reset is skipped.
        if (it->reset) it->reset();
    }

    LabelPictureCache::purge();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    AudioEngine::end();
    HttpClient::destroyInstance();
    NativeBridge::destroyInstance();
    MainThreadQueue::instance().drain();
    AutoreleasePool::instance().drain();
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
    VisibleRect::reset();
    Clock::useSystemClock();
}

}  // namespace engine
