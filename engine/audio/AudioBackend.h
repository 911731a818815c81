// What the audio engine asks of whatever makes the sound: SDL_mixer in the game, a
// recorder in tests and the simulator. Volumes reach the backend already clamped to 0..1.
#pragma once

#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void playMusic(const std::string& path, bool loop) = 0;
    // Keeps the music loaded, so playing the same file again starts at once.
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // False while paused.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& path) = 0;
    // Nonzero id of the playing effect; 0 when it could not be played.
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

}  // namespace engine
