// Lazily created record of the sound switches; never freed (it lives as long as the process).
#include "game/app/Config.h"

#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "game/app/StoredKeys.h"

Config* Config::getConfig() {
    static Config* config = [] {
        auto* c = new Config();
        engine::log("init config");
        c->init();
        return c;
    }();
    return config;
}

void Config::init() {
    musicOn = true;
    effectsOn = true;
    auto* store = engine::UserDefault::getInstance();
    musicOn = store->getBoolForKey(keys::SOUND_BG, keys::DEFAULT_SOUND);
    effectsOn = store->getBoolForKey(keys::SOUND_EFFECT, keys::DEFAULT_SOUND);
}
