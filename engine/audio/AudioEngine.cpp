// The facade keeps the volumes so that a backend installed later starts at the volumes
// the game already chose (the music manager sets them once, at its creation).
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudio.h"

namespace engine {

namespace {

// Forwards each music and effect call to the one backend the engine owns. Volumes are clamped and
// stored before they are passed on, so the getters answer without asking the backend. Ending the
// engine destroys the backend and the stored volumes together.
std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}

// NaN is tested first because it compares false with both limits and std::clamp would hand it
// back. 1.5 becomes 1 and -0.2 becomes 0.
float clampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!slot()) slot().reset(new AudioEngine());
    return slot().get();
}

void AudioEngine::end() { slot().reset(); }

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudio>()) {}
AudioEngine::~AudioEngine() = default;

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Null selects a new recorder, so backend_ stays non-null, which the unchecked forwarding
    // calls rely on. Only the volumes carry over: music playing on the old backend is not
    // restarted.
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudio>();
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) { backend_->playMusic(path, loop); }
void AudioEngine::stopBackgroundMusic() { backend_->stopMusic(); }
void AudioEngine::pauseBackgroundMusic() { backend_->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { backend_->resumeMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& path) { backend_->preloadEffect(path); }
unsigned AudioEngine::playEffect(const std::string& path, bool loop) { return backend_->playEffect(path, loop); }
void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

}  // namespace engine
