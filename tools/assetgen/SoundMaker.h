// The game's sounds, synthesised here and encoded to MP3 by Debian's lame. Every
// effect is short and tuned to one cheerful key (C major) so overlapping effects and
// the music never clash; the background tune is written as a whole number of bars
// with its note tails wrapped round to the start, so it loops without a click.
//
// lame is started with an argument vector (posix_spawn), never through a shell. When
// it is missing or fails, every sound counts as a failure and one line says why.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct Studio;

class SoundMaker {
public:
    static constexpr int kRate = 44100;
    using Pcm = std::vector<float>;  // mono, -1..1

    void paint(Studio& studio) const;

    // The synthesised sounds by file name, before encoding (for tests and tuning).
    static Pcm synth(const std::string& name);
    // Encodes pcm to an MP3 at path through a temporary WAV next to it.
    static bool encode(const Pcm& pcm, const std::string& path, const std::string& lame);
    // 16-bit mono WAV bytes of pcm.
    static std::string wav(const Pcm& pcm);
};

}  // namespace assetgen
