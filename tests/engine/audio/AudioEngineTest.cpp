/*
 * Checks audio at two levels: the requests that AudioEngine passes to its backend, and the sound
 * playback done through SDL_mixer. The engine tests use the recording backend, which keeps a list
 * of requests to compare, and end the shared engine before and after each test so that volumes and
 * music state do not carry over. The mixer tests run on SDL's dummy driver with a small WAV file
 * written to a temporary directory, and are skipped if no device opens. Their resolver counts its
 * lookups, which makes the effect cache visible.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/audio/RecordingAudio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/base/Log.h"

using engine::AudioEngine;
using engine::RecordingAudio;
using Kind = engine::RecordingAudio::Kind;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override { AudioEngine::end(); }
    void TearDown() override { AudioEngine::end(); }

    // Asks the engine each time instead of keeping a pointer, because setBackend replaces the
    // object. The result is null when the current backend is of another kind.
    static RecordingAudio* recorder() { return dynamic_cast<RecordingAudio*>(AudioEngine::getInstance()->getBackend()); }
};

TEST_F(AudioEngineTest, RecorderIsTheDefaultAndRecordsEveryRequestInOrder) {
    AudioEngine* audio = AudioEngine::getInstance();
    ASSERT_NE(recorder(), nullptr);
    audio->setBackgroundMusicVolume(0.5f);
    audio->setEffectsVolume(1.5f);  // clamped
    audio->preloadEffect("drop.mp3");
    audio->playBackgroundMusic("bgm_music2.mp3", true);
    unsigned first = audio->playEffect("drop.mp3");
    unsigned second = audio->playEffect("bomb.mp3", true);
    audio->stopAllEffects();
    audio->setEffectsVolume(-1.0f);  // clamped
    audio->stopBackgroundMusic();

    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.0f);

    // Each record carries the volume in force for its channel at that moment, after clamping: 0.5
    // for the music requests, and 1 for the effects until the later request for -1 brings them to
    // 0.
    struct Expected {
        Kind kind;
        const char* path;
        bool loop;
        float volume;
    } expected[] = {
        {Kind::MusicVolume, "", false, 0.5f},       {Kind::EffectsVolume, "", false, 1.0f},
        {Kind::PreloadEffect, "drop.mp3", false, 1.0f}, {Kind::PlayMusic, "bgm_music2.mp3", true, 0.5f},
        {Kind::PlayEffect, "drop.mp3", false, 1.0f},  {Kind::PlayEffect, "bomb.mp3", true, 1.0f},
        {Kind::StopAllEffects, "", false, 1.0f},     {Kind::EffectsVolume, "", false, 0.0f},
        {Kind::StopMusic, "", false, 0.5f},
    };
    const auto& got = recorder()->getRequests();
    // Must stop the test on a mismatch, since the loop indexes expected by the number of requests
    // received.
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, expected[i].kind);
        EXPECT_EQ(got[i].path, expected[i].path);
        EXPECT_EQ(got[i].loop, expected[i].loop);
        EXPECT_FLOAT_EQ(got[i].volume, expected[i].volume);
    }
    // A preload is not a play, so drop.mp3 appears once although it was requested twice.
    EXPECT_EQ(recorder()->getPlayedEffects(), (std::vector<std::string>{"drop.mp3", "bomb.mp3"}));
    recorder()->clear();
    EXPECT_TRUE(recorder()->getRequests().empty());
}

TEST_F(AudioEngineTest, MusicStateFollowsPauseResumeAndStop) {
    AudioEngine* audio = AudioEngine::getInstance();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();  // nothing paused: stays silent
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("bgm_music2.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    // Pausing after a stop must not mark the track as paused, or the resume that follows would
    // bring it back.
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "a stopped track does not come back on resume";
}

TEST_F(AudioEngineTest, NewBackendStartsAtTheVolumesAlreadyChosen) {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->setBackgroundMusicVolume(0.5f);
    audio->setEffectsVolume(0.25f);
    // The engine keeps the volumes itself and hands them to the new backend at once, music first.
    // Without that, the replacement would play at its own levels until the next volume change.
    audio->setBackend(std::make_unique<RecordingAudio>());
    const auto& got = recorder()->getRequests();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, Kind::MusicVolume);
    EXPECT_FLOAT_EQ(got[0].volume, 0.5f);
    EXPECT_EQ(got[1].kind, Kind::EffectsVolume);
    EXPECT_FLOAT_EQ(got[1].volume, 0.25f);
}

// A short mono 16-bit WAV of silence.
void writeWav(const std::string& path) {
    // 2205 samples at 22050 a second make 0.1 s.
    const uint32_t samples = 2205, rate = 22050;
    std::ofstream out(path, std::ios::binary);
    // Both helpers write in the machine's own byte order, which matches the little-endian fields
    // of a WAV file on little-endian hardware.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus 4410 bytes of samples.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM; the next field is the channel count.
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: one channel of two bytes per sample, so 44100.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) u16(0);
}

class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before the backend is created, since SDL picks its driver when audio is
        // initialised.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test runs that happen at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("pq-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        writeWav((dir / "drop.wav").string());
        // Stands in for FileUtils: names are looked up in the test's directory.
        backend = engine::SdlMixerAudio::create([this](const std::string& name) {
            ++resolved;
            // An empty string is how the resolver says that a name was not found.
            return std::filesystem::exists(dir / name) ? (dir / name).string() : std::string();
        });
        // TearDown still runs after a skip, so the directory is removed in that case too.
        if (!backend) GTEST_SKIP() << "no audio device, not even the dummy one";
    }
    void TearDown() override {
        // The backend goes first, so it has let go of its files, and of the resolver that refers
        // to this fixture, before the directory is deleted.
        backend.reset();
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    int resolved = 0;
    std::unique_ptr<engine::SdlMixerAudio> backend;
};

TEST_F(SdlMixerAudioTest, PlaysResolvedFilesAndCachesDecodedEffects) {
    backend->preloadEffect("drop.wav");
    EXPECT_NE(backend->playEffect("drop.wav", false), 0u);
    EXPECT_NE(backend->playEffect("drop.wav", true), 0u);
    EXPECT_EQ(resolved, 1) << "a preloaded effect is not looked up again";
    backend->stopAllEffects();
    // Looping matters here: the file lasts only 0.1 s, and played once it could end by itself
    // before the checks on the playing state.
    backend->playMusic("drop.wav", true);
    EXPECT_TRUE(backend->isMusicPlaying());
    backend->pauseMusic();
    EXPECT_FALSE(backend->isMusicPlaying());
    backend->resumeMusic();
    EXPECT_TRUE(backend->isMusicPlaying());
    backend->stopMusic();
    EXPECT_FALSE(backend->isMusicPlaying());
}

TEST_F(SdlMixerAudioTest, MissingOrUndecodableFilePlaysNothing) {
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the loop opens it.
    std::ofstream(dir / "broken.wav") << "not a sound";
    struct Case {
        const char* name;
        size_t lines;  // a missing file is the resolver's to report
    } cases[] = {{"missing.wav", 0}, {"broken.wav", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        // The sink refers to the local vector, so it is taken out again before this round of the
        // loop ends. The broken file gives two lines because the effect and the music request each
        // report it once.
        engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
        EXPECT_EQ(backend->playEffect(c.name, false), 0u);
        backend->playMusic(c.name, false);
        engine::setLogSink(nullptr);
        EXPECT_FALSE(backend->isMusicPlaying());
        ASSERT_EQ(lines.size(), c.lines) << "at most one line per request";
        if (!lines.empty()) {
            EXPECT_NE(lines[0].find(c.name), std::string::npos) << lines[0];
        }
    }
}

TEST(SdlMixerAudioWithoutResolver, OpensNamesAsGivenAndLogsAMissingOne) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Without a resolver the name is opened as a path just as it stands. Nobody else can report a
    // missing file then, so the backend has to log it and return 0.
    auto backend = engine::SdlMixerAudio::create();
    if (!backend) GTEST_SKIP() << "no audio device";
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(backend->playEffect("/nonexistent/drop.wav", false), 0u);
    engine::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/nonexistent/drop.wav"), std::string::npos);
}

}  // namespace
