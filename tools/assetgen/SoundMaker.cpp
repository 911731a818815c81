// Synthesis: additive tones with exponential envelopes, a few detuned partials for
// warmth, filtered noise (from Dice, so every build writes the same bytes) for the
// blasts. Everything is mixed in float and soft-limited once at the end.
#include "tools/assetgen/SoundMaker.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "tools/assetgen/Dice.h"
#include "tools/assetgen/Studio.h"

extern char** environ;

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = SoundMaker::kRate;
using Pcm = SoundMaker::Pcm;

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

size_t at(double seconds) { return static_cast<size_t>(seconds * kRate); }

// A plucked or bell-like note: partials with their own decay, a soft attack.
// wrap: write past the end round to the start (for the looping tune).
void note(Pcm& out, double start, double length, double hz, double gain, double decay,
          bool bell = false, bool wrap = false) {
    static const double harm[] = {1, 2, 3, 4};
    static const double plainAmp[] = {1, 0.35, 0.15, 0.06};
    static const double bellAmp[] = {1, 0.5, 0.0, 0.25};
    size_t s0 = at(start), n = at(length);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = std::min(1.0, t / 0.006) * std::exp(-t * decay);
        double release = std::min(1.0, (length - t) / 0.03);
        double v = 0;
        for (int h = 0; h < 4; ++h) {
            double f = hz * (bell && h == 3 ? 5.4 : harm[h]);
            double a = bell ? bellAmp[h] : plainAmp[h];
            v += a * std::sin(2 * kPi * f * t) * std::exp(-t * decay * (1 + h * 0.6));
        }
        size_t k = s0 + i;
        if (k >= out.size()) {
            if (!wrap) break;
            k %= out.size();
        }
        out[k] += static_cast<float>(gain * env * std::max(0.0, release) * v);
    }
}

// A pitch sweep (zaps, whooshes).
void sweep(Pcm& out, double start, double length, double hz0, double hz1, double gain) {
    double phase = 0;
    size_t s0 = at(start), n = at(length);
    for (size_t i = 0; i < n && s0 + i < out.size(); ++i) {
        double u = static_cast<double>(i) / n;
        double hz = hz0 * std::pow(hz1 / hz0, u);
        phase += 2 * kPi * hz / kRate;
        double env = std::min(1.0, u / 0.05) * std::pow(1 - u, 1.5);
        out[s0 + i] += static_cast<float>(gain * env * (std::sin(phase) + 0.3 * std::sin(2 * phase)));
    }
}

// Low-passed noise with a decaying envelope; cutoff in Hz falls from c0 to c1.
void noise(Pcm& out, double start, double length, double gain, double c0, double c1, uint64_t seed) {
    Dice dice(seed);
    double y = 0;
    size_t s0 = at(start), n = at(length);
    for (size_t i = 0; i < n && s0 + i < out.size(); ++i) {
        double u = static_cast<double>(i) / n;
        double cutoff = c0 + (c1 - c0) * u;
        double a = 1 - std::exp(-2 * kPi * cutoff / kRate);
        y += a * (dice.range(-1, 1) - y);
        double env = std::min(1.0, u / 0.01) * std::exp(-u * 5);
        out[s0 + i] += static_cast<float>(gain * env * y);
    }
}

// Keeps peaks below 1 without hard clipping, and scales to a common loudness.
void finish(Pcm& pcm, double target = 0.8) {
    double peak = 1e-9;
    for (float v : pcm) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    double g = target / peak;
    for (float& v : pcm) v = static_cast<float>(std::tanh(v * g * 1.1) / std::tanh(1.1));
}

Pcm tune() {
    // 8 bars of 4/4 at 120 bpm: I - V - vi - IV twice, melody over bass and chords.
    const double beat = 0.5;
    Pcm out(at(32 * beat), 0.0f);
    const int roots[] = {48, 43, 45, 41, 48, 43, 45, 41};   // C G A F
    const bool minor[] = {false, false, true, false, false, false, true, false};
    for (int bar = 0; bar < 8; ++bar) {
        double t0 = bar * 4 * beat;
        int r = roots[bar];
        int third = minor[bar] ? 3 : 4;
        for (int b = 0; b < 4; ++b) {
            note(out, t0 + b * beat, beat * 0.95, midiHz(r - 12 + (b % 2 ? 7 : 0)), 0.32, 5, false, true);
            for (int k : {0, third, 7}) {
                note(out, t0 + b * beat + beat * 0.5, beat * 0.45, midiHz(r + 12 + k), 0.07, 9, false, true);
            }
        }
    }
    // Melody: (beat, length in beats, midi note).
    struct M { double beat, len; int n; };
    static const M melody[] = {
        {0, 1, 72}, {1, 0.5, 76}, {1.5, 0.5, 79}, {2, 1.5, 76}, {3.5, 0.5, 74},
        {4, 1, 74}, {5, 0.5, 71}, {5.5, 0.5, 74}, {6, 2, 79},
        {8, 1, 76}, {9, 0.5, 72}, {9.5, 0.5, 76}, {10, 1.5, 81}, {11.5, 0.5, 79},
        {12, 1, 77}, {13, 1, 76}, {14, 2, 74},
        {16, 1, 72}, {17, 0.5, 76}, {17.5, 0.5, 79}, {18, 1.5, 84}, {19.5, 0.5, 83},
        {20, 1, 81}, {21, 0.5, 79}, {21.5, 0.5, 78}, {22, 2, 79},
        {24, 1, 81}, {25, 0.5, 79}, {25.5, 0.5, 76}, {26, 1, 77}, {27, 1, 74},
        {28, 1, 76}, {29, 1, 74}, {30, 2, 72}};
    for (const M& m : melody) {
        note(out, m.beat * beat, m.len * beat * 1.1, midiHz(m.n), 0.22, 3.2, true, true);
    }
    // A soft shaker on the off-beats keeps it moving.
    for (int b = 0; b < 32; ++b) noise(out, b * beat + beat * 0.5, 0.06, 0.05, 9000, 6000, 100 + b);
    finish(out, 0.7);
    return out;
}

Pcm effect(double seconds) { return Pcm(at(seconds), 0.0f); }
}  // namespace

SoundMaker::Pcm SoundMaker::synth(const std::string& name) {
    if (name == "bgm_music2.mp3") return tune();
    Pcm p;
    if (name == "drop.mp3") {
        // A soft wooden "tok" as a piece lands.
        p = effect(0.18);
        sweep(p, 0, 0.12, 520, 260, 0.6);
        note(p, 0, 0.16, midiHz(72), 0.3, 30);
    } else if (name == "jewels_matched.mp3") {
        // A bright rising triad.
        p = effect(0.5);
        const int triad[] = {76, 79, 84};
        for (int i = 0; i < 3; ++i) note(p, i * 0.06, 0.4, midiHz(triad[i]), 0.35, 9, true);
        note(p, 0.18, 0.3, midiHz(88), 0.18, 12, true);
    } else if (name == "jewels_hints.mp3") {
        // Two gentle bell notes: "look here".
        p = effect(0.7);
        note(p, 0, 0.5, midiHz(79), 0.35, 6, true);
        note(p, 0.16, 0.5, midiHz(84), 0.3, 6, true);
    } else if (name == "fix_explodea.mp3") {
        // A sparkling upward run when a special jewel is made.
        p = effect(0.7);
        const int run[] = {72, 76, 79, 84, 88, 91};
        for (int i = 0; i < 6; ++i) note(p, i * 0.045, 0.4, midiHz(run[i]), 0.25, 10, true);
        noise(p, 0, 0.35, 0.12, 12000, 6000, 7);
    } else if (name == "bomb_explode.mp3") {
        // A round boom: a falling thump under a rumble of dark noise.
        p = effect(0.9);
        sweep(p, 0, 0.45, 140, 38, 0.9);
        noise(p, 0, 0.8, 0.9, 2500, 200, 11);
        noise(p, 0, 0.12, 0.4, 9000, 3000, 12);
    } else if (name == "thunder_flash.mp3") {
        // An electric crack and a zap sweeping down the row.
        p = effect(0.8);
        noise(p, 0, 0.15, 0.8, 14000, 5000, 21);
        sweep(p, 0.02, 0.5, 1800, 180, 0.45);
        noise(p, 0.1, 0.6, 0.35, 1500, 300, 22);
    } else if (name == "timewarning.mp3") {
        // Two quick alert beeps.
        p = effect(0.45);
        note(p, 0, 0.14, midiHz(88), 0.4, 8);
        note(p, 0.2, 0.14, midiHz(88), 0.4, 8);
    } else {
        return {};
    }
    finish(p);
    return p;
}

std::string SoundMaker::wav(const Pcm& pcm) {
    auto le = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    uint32_t data = static_cast<uint32_t>(pcm.size() * 2);
    std::string s = "RIFF";
    le(s, 36 + data, 4);
    s += "WAVEfmt ";
    le(s, 16, 4);
    le(s, 1, 2);   // PCM
    le(s, 1, 2);   // mono
    le(s, kRate, 4);
    le(s, kRate * 2, 4);
    le(s, 2, 2);
    le(s, 16, 2);
    s += "data";
    le(s, data, 4);
    for (float v : pcm) {
        int q = static_cast<int>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
        le(s, static_cast<uint32_t>(static_cast<int16_t>(q)) & 0xffff, 2);
    }
    return s;
}

bool SoundMaker::encode(const Pcm& pcm, const std::string& path, const std::string& lame) {
    std::string tmp = path + ".tmp.wav";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << wav(pcm);
        if (!out) {
            engine::log("assetgen: cannot write %s", tmp.c_str());
            return false;
        }
    }
    std::vector<std::string> args = {lame, "--quiet", "--noreplaygain", "-m", "m", "-b", "96", tmp, path};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, lame.c_str(), nullptr, nullptr, argv.data(), environ);
    int status = 0;
    bool good = false;
    if (rc != 0) {
        engine::log("assetgen: cannot run the MP3 encoder \"%s\" (%s); install Debian's lame",
                    lame.c_str(), std::strerror(rc));
    } else if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        engine::log("assetgen: the MP3 encoder failed on %s", path.c_str());
    } else {
        good = true;
    }
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    return good;
}

void SoundMaker::paint(Studio& studio) const {
    static const char* names[] = {"bgm_music2.mp3",    "bomb_explode.mp3", "drop.mp3",
                                  "fix_explodea.mp3",  "jewels_hints.mp3", "jewels_matched.mp3",
                                  "thunder_flash.mp3", "timewarning.mp3"};
    // A configured path that is not there fails every sound with one line, not eight.
    bool missing = std::strchr(PQ_LAME, '/') != nullptr && access(PQ_LAME, X_OK) != 0;
    if (missing) engine::log("assetgen: the MP3 encoder %s is missing; install Debian's lame", PQ_LAME);
    for (const char* name : names) {
        std::string path = missing ? std::string() : studio.sink.prepare(name);
        if (!path.empty() && encode(synth(name), path, PQ_LAME)) {
            studio.sink.record(name);
        } else {
            studio.sink.fail();
        }
    }
}

}  // namespace assetgen
