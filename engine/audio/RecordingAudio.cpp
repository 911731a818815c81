// Every call appends one request; nothing else happens, so recording costs no device.
#include "engine/audio/RecordingAudio.h"

namespace engine {

// Keeps a small music state machine next to the request log. Play and stop set the state from
// anywhere, while pause and resume move it only between Playing and Paused. Each entry also copies
// a volume, so the log shows how loud a sound would have been at that moment.
void RecordingAudio::playMusic(const std::string& path, bool loop) {
    musicState_ = MusicState::Playing;
    requests_.push_back({Kind::PlayMusic, path, loop, musicVolume_});
}

void RecordingAudio::stopMusic() {
    musicState_ = MusicState::Stopped;
    requests_.push_back({Kind::StopMusic, "", false, musicVolume_});
}

void RecordingAudio::pauseMusic() {
    // Pausing stopped music leaves it stopped, so a later resume does not start it. The request is
    // logged either way.
    if (musicState_ == MusicState::Playing) musicState_ = MusicState::Paused;
    requests_.push_back({Kind::PauseMusic, "", false, musicVolume_});
}

void RecordingAudio::resumeMusic() {
    if (musicState_ == MusicState::Paused) musicState_ = MusicState::Playing;
    requests_.push_back({Kind::ResumeMusic, "", false, musicVolume_});
}

void RecordingAudio::setMusicVolume(float volume) {
    musicVolume_ = volume;
    requests_.push_back({Kind::MusicVolume, "", false, volume});
}

void RecordingAudio::preloadEffect(const std::string& path) {
    requests_.push_back({Kind::PreloadEffect, path, false, effectsVolume_});
}

unsigned RecordingAudio::playEffect(const std::string& path, bool loop) {
    requests_.push_back({Kind::PlayEffect, path, loop, effectsVolume_});
    // Ids count up from 1, as 0 means failure to callers; clear() does not restart them.
    return nextEffectId_++;
}

void RecordingAudio::stopAllEffects() { requests_.push_back({Kind::StopAllEffects, "", false, effectsVolume_}); }

void RecordingAudio::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    requests_.push_back({Kind::EffectsVolume, "", false, volume});
}

std::vector<std::string> RecordingAudio::getPlayedEffects() const {
    std::vector<std::string> paths;
    for (const auto& r : requests_) {
        // Preloads are left out and repeats kept: playing a, b, a gives three paths.
        if (r.kind == Kind::PlayEffect) paths.push_back(r.path);
    }
    return paths;
}

}  // namespace engine
