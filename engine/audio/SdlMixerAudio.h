// The audible backend over SDL_mixer: one music stream and mixer channels for effects.
//
// File names go through the resolver given at creation; the app passes FileUtils'
// fullPathForFilename, which keeps this module free of the file layer. The resolver
// returns "" for a missing file and logs that itself; a file that does not decode logs
// one line here. Either way nothing plays and playEffect returns 0. Decoded effects stay
// cached by name until the backend is destroyed, which also closes the audio device.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class SdlMixerAudio : public AudioBackend {
public:
    using PathResolver = std::function<std::string(const std::string& name)>;

    // Opens the audio device; null (logged) when there is none. Without a resolver,
    // names are opened as given.
    static std::unique_ptr<SdlMixerAudio> create(PathResolver resolver = {});
    ~SdlMixerAudio() override;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

private:
    explicit SdlMixerAudio(PathResolver resolver) : resolver_(std::move(resolver)) {}
    Mix_Chunk* effect(const std::string& path);
    std::string resolve(const std::string& name) const { return resolver_ ? resolver_(name) : name; }

    PathResolver resolver_;

    std::map<std::string, Mix_Chunk*> effects_;
    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
};

}  // namespace engine
