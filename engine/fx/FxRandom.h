// Random draws for effects, from the process-wide 48-bit generator, so that a run seeded
// with srand48 replays the same particles.
#pragma once

#include <cstdlib>

namespace engine {

// Uniform in [0, 1).
inline float random0To1() { return static_cast<float>(lrand48()) / 2147483648.0f; }

// Uniform in [-1, 1): how far a value strays within its variance.
inline float randomMinus1To1() { return random0To1() * 2.0f - 1.0f; }

}  // namespace engine
