// Sound through the engine's audio engine, gated by Config.
#include "game/app/MusicManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "game/app/Config.h"
#include "game/app/Globals.h"
#include "game/app/StoredKeys.h"

// Gates each sound on the Config flags as they stand at the moment of the call, so a flag changed
// elsewhere counts from the next sound on. A track that gets past the gate is kept in
// currentSoundBG, which setPlaySoundBG uses to start the music again, looping. Both setters write
// the flag twice: to Config for the running game and to UserDefault for storage.
MusicManager* MusicManager::sharedEngine() {
    static MusicManager* instance = new MusicManager();
    return instance;
}

MusicManager::MusicManager() {
    auto* audio = engine::AudioEngine::getInstance();
    audio->setBackgroundMusicVolume(0.5f);
    audio->setEffectsVolume(0.5f);
    audio->preloadEffect("drop.mp3");
}

void MusicManager::playBackgroundMusic(const char* file, bool loop) {
    if (!Config::getConfig()->musicOn) {
        engine::log("onPlay bg false");
        return;
    }
    engine::log("onPlay bg true");
    currentSoundBG = file;
    engine::AudioEngine::getInstance()->playBackgroundMusic(file, loop);
}

void MusicManager::playEffect(const char* file) {
    if (Config::getConfig()->effectsOn) engine::AudioEngine::getInstance()->playEffect(file);
}

void MusicManager::setPlaySoundBG(bool on) {
    // Calls the audio engine directly: musicOn still holds the old value here, so
    // playBackgroundMusic would return early when music is being switched on.
    if (on)
        engine::AudioEngine::getInstance()->playBackgroundMusic(currentSoundBG, true);
    else
        engine::AudioEngine::getInstance()->stopBackgroundMusic();
    Config::getConfig()->musicOn = on;
    engine::UserDefault::getInstance()->setBoolForKey(keys::SOUND_BG, on);
}

void MusicManager::setPlaySoundEffect(bool on) {
    Config::getConfig()->effectsOn = on;
    engine::UserDefault::getInstance()->setBoolForKey(keys::SOUND_EFFECT, on);
}
