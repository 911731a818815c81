// Lazily created record of the sound switches. It lives until the engine's services are
// reset (the end of the program, or a test starting afresh); the next call then reads the
// switches again from whatever store is open.
#include "game/app/Config.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "engine/platform/Services.h"
#include "game/app/StoredKeys.h"

namespace {
std::unique_ptr<Config>& slot() {
    static std::unique_ptr<Config> config;
    return config;
}
}  // namespace

Config* Config::getConfig() {
    if (!slot()) {
        slot() = std::make_unique<Config>();
        // The reset only drops the record: it must not reach for any other service.
        engine::addServiceReset("config", [] { slot().reset(); });
        engine::log("init config");
        slot()->init();
    }
    return slot().get();
}

void Config::init() {
    musicOn = true;
    effectsOn = true;
    auto* store = engine::UserDefault::getInstance();
    musicOn = store->getBoolForKey(keys::SOUND_BG, keys::DEFAULT_SOUND);
    effectsOn = store->getBoolForKey(keys::SOUND_EFFECT, keys::DEFAULT_SOUND);
}
