// Time arithmetic shared by the actions that run other actions (sequence, spawn, repeat).
//
// Composites think in seconds rather than in fractions so that a part's end is found the
// same way ActionInterval finds its own: with the same small tolerance, so that six steps of
// 1/30 s end a 0.2 s part on the sixth step even when the float sum lands just short.
// Composites clamp their progress to [0, 1]: an overshooting ease (elastic, back) belongs
// on a single action, not on a sequence, whose parts must each end exactly once.
#pragma once

#include <algorithm>

namespace engine::actiontime {

// Absorbs float rounding in sums of frame times (6 x 1/30 s must complete a 0.2 s action);
// ActionInterval::step and isDone end an action with it too.
inline constexpr float kEpsilon = 1e-5f;

// Durations below zero make no sense; they run as zero-length actions.
inline float nonNegative(float duration) { return std::max(duration, 0.0f); }

// Seconds into an action of `duration` at progress t.
inline float secondsAt(float t, float duration) {
    return t >= 1 ? duration : std::clamp(t, 0.0f, 1.0f) * duration;
}

// Whether a part ending at `end` has ended by `now`.
inline bool reached(float now, float end) { return now + kEpsilon >= end; }

// Progress of a part spanning [begin, begin + length) that has not ended yet.
inline float partProgress(float now, float begin, float length) {
    return length > 0 ? std::clamp((now - begin) / length, 0.0f, 1.0f) : 1.0f;
}

}  // namespace engine::actiontime
