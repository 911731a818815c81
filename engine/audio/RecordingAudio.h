// The silent backend: it plays nothing and records every request, in order, so that tests
// and the simulator can tell which sounds the game asked for. It tracks the music state
// (playing, paused, stopped) the way a real player would, so the game's checks of
// isBackgroundMusicPlaying() behave the same.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class RecordingAudio : public AudioBackend {
public:
    enum class Kind {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        MusicVolume,
        PreloadEffect,
        PlayEffect,
        StopAllEffects,
        EffectsVolume,
    };
    // `path` and `loop` only for the kinds that take them; `volume` is the volume set, or
    // for plays the volume in force.
    struct Request {
        Kind kind;
        std::string path;
        bool loop = false;
        float volume = 0;
    };

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return musicState_ == MusicState::Playing; }
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    const std::vector<Request>& getRequests() const { return requests_; }
    // Forgets the requests; the music state and volumes stay.
    void clear() { requests_.clear(); }
    // Paths of the effects played, in order.
    std::vector<std::string> getPlayedEffects() const;

private:
    enum class MusicState { Stopped, Playing, Paused };

    std::vector<Request> requests_;
    MusicState musicState_ = MusicState::Stopped;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextEffectId_ = 1;
};

}  // namespace engine
