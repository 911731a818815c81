// Frame animations. The frames are shared with the sprite-frame cache and sprites, hence
// reference counted rather than copied.
#include "engine/action/Animation.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

// Collects frames and works out how long they play. Both setters bring their input into range
// before storing it, so getDuration can multiply the fields without checks.
Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    return createAutoreleased<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    for (size_t i = 0; i < frames.size(); ++i) {
        // Stops at the first null, leaving earlier frames added. The log counts from 1: index 2 of
        // 5 reads "frame 3 of 5".
        if (!frames[i]) {
            log("Animation: frame %zu of %zu is null", i + 1, frames.size());
            return false;
        }
        frames_.emplace_back(frames[i]);
    }
    setDelayPerUnit(delayPerUnit);
    setLoops(loops);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

void Animation::setDelayPerUnit(float seconds) { delay_ = std::max(seconds, 0.0f); }

float Animation::getDuration() const {
    // 8 frames of 0.1 s played twice give 1.6 s; without frames the result is 0.
    return static_cast<float>(frames_.size()) * delay_ * static_cast<float>(loops_);
}

}  // namespace engine
