// Watch for: SDL_mixer volumes are 0..128 and per channel, so the effects volume is set
// on all channels at once. With every channel busy a new effect is dropped (logged).
#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Opens SDL audio and the mixer in create, plays files through them and closes both in the
// destructor. Music has one slot, refilled when another name is asked for. Effects are decoded
// once into a map that preloading and playing share. This count limits how many effects can sound
// at once.
constexpr int kEffectChannels = 32;

// 0.5 gives 64 and 1 gives 128. The input must already be within 0..1: SDL_mixer takes a negative
// volume as a query and changes nothing.
int mixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::create(PathResolver resolver) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log("SdlMixerAudio: no audio: %s", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::log("SdlMixerAudio: cannot open the audio device: %s", Mix_GetError());
        // No object exists yet whose destructor would undo the earlier steps, so they are undone
        // here.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kEffectChannels);
    // The object is made only once the device is open, so the destructor can close everything
    // without checks.
    return std::unique_ptr<SdlMixerAudio>(new SdlMixerAudio(std::move(resolver)));
}

SdlMixerAudio::~SdlMixerAudio() {
    // Playback stops first so that nothing still reads the chunks and music freed below, and those
    // go before the mixer that played them closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : effects_) Mix_FreeChunk(chunk);
    if (music_) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudio::playMusic(const std::string& path, bool loop) {
    if (!music_ || path != musicPath_) {
        std::string full = resolve(path);
        if (full.empty()) return;
        // The new file is loaded before the old music is touched, so a failed load leaves the
        // current music playing and its name unchanged.
        Mix_Music* loaded = Mix_LoadMUS(full.c_str());
        if (!loaded) {
            engine::log("SdlMixerAudio: cannot load music \"%s\": %s", full.c_str(), Mix_GetError());
            return;
        }
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = loaded;
        musicPath_ = path;
    }
    // Here the count is of plays, so 1 means once; Mix_PlayChannel counts extra repeats, so there
    // 0 means once. -1 loops forever in both.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        engine::log("SdlMixerAudio: cannot play music \"%s\": %s", path.c_str(), Mix_GetError());
    }
}

void SdlMixerAudio::stopMusic() { Mix_HaltMusic(); }
void SdlMixerAudio::pauseMusic() { Mix_PauseMusic(); }
void SdlMixerAudio::resumeMusic() { Mix_ResumeMusic(); }
// Mix_PlayingMusic stays true while music is paused, hence the second test.
bool SdlMixerAudio::isMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }
void SdlMixerAudio::setMusicVolume(float volume) { Mix_VolumeMusic(mixerVolume(volume)); }

Mix_Chunk* SdlMixerAudio::effect(const std::string& path) {
    // Only successful loads are stored, so a name that failed is tried again on the next call.
    if (auto it = effects_.find(path); it != effects_.end()) return it->second;
    std::string full = resolve(path);
    if (full.empty()) return nullptr;
    // The stream is closed here, not by the loader: SDL_mixer 2.6 leaks it when the data
    // is in no format it knows.
    SDL_RWops* file = SDL_RWFromFile(full.c_str(), "rb");
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 0) : nullptr;
    if (file) SDL_RWclose(file);
    if (!chunk) {
        // Mix_GetError reads the same message as SDL_GetError, so this covers a file that did not
        // open as well as one that did not decode.
        engine::log("SdlMixerAudio: cannot load effect \"%s\": %s", full.c_str(), Mix_GetError());
        return nullptr;
    }
    effects_[path] = chunk;
    return chunk;
}

void SdlMixerAudio::preloadEffect(const std::string& path) { effect(path); }

unsigned SdlMixerAudio::playEffect(const std::string& path, bool loop) {
    Mix_Chunk* chunk = effect(path);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        engine::log("SdlMixerAudio: cannot play effect \"%s\": %s", path.c_str(), Mix_GetError());
        return 0;
    }
    // Channels count from 0, so one is added to keep 0 for failure: channel 0 returns 1. The id
    // names a channel, so a later effect on that channel gets the same id.
    return static_cast<unsigned>(channel) + 1;
}

void SdlMixerAudio::stopAllEffects() { Mix_HaltChannel(-1); }

void SdlMixerAudio::setEffectsVolume(float volume) {
    Mix_Volume(-1, mixerVolume(volume));
}

}  // namespace engine
