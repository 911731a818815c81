// The game's one audio engine: background music and sound effects behind a swappable
// backend. It starts with the silent RecordingAudio, so tests and the simulator can see
// what was asked for; the windowed app installs SdlMixerAudio.
// The engine keeps the two volumes and hands them to each new backend. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioBackend;

class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Shuts the backend down; the next getInstance() starts again with a recorder.
    static void end();
    ~AudioEngine();

    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return backend_.get(); }

    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    // Clamped to 0..1.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    void preloadEffect(const std::string& path);
    unsigned playEffect(const std::string& path, bool loop = false);
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

private:
    AudioEngine();

    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine
