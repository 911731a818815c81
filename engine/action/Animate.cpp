// Frame animation action. Watch for: the frame is chosen from the time reached, with the
// same tolerance as action ends, so 1/30 s steps show a 0.1 s frame on the third step and
// not the fourth; a loop boundary reached early must never show frame 0 at the very end.
#include "engine/action/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionTime.h"
#include "engine/action/Animation.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

Animate* Animate::create(Animation* animation) { return createAutoreleased<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation || animation->getFrames().empty()) {
        log("Animate: %s", animation ? "animation has no frames" : "animation is null");
        return false;
    }
    animation_ = animation;
    return initWithDuration(animation->getDuration());
}

Animate::~Animate() = default;

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    shownSlot_ = kNoSlot;
    original_ = nullptr;
    if (!sprite_) {
        log("Animate: target (tag %d) is not a sprite; nothing to show", target->getTag());
        return;
    }
    if (animation_->getRestoreOriginalFrame() && sprite_->getTexture()) {
        original_ = SpriteFrame::create(sprite_->getTexture(), sprite_->getTextureRect());
        if (original_) original_->setOriginalSize(sprite_->getContentSize());
    }
}

void Animate::stop() {
    if (sprite_ && original_) sprite_->setDisplayFrame(original_.get());
    sprite_ = nullptr;
    original_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!sprite_) return;
    const auto& frames = animation_->getFrames();
    const size_t slots = frames.size() * animation_->getLoops();
    const float delay = animation_->getDelayPerUnit();
    const float now = actiontime::secondsAt(t, duration_);
    size_t slot = slots - 1;
    if (t < 1 && delay > 0) {
        slot = std::min(slot, static_cast<size_t>(std::floor((now + actiontime::kEpsilon) / delay)));
    }
    if (slot == shownSlot_) return;
    shownSlot_ = slot;
    sprite_->setDisplayFrame(frames[slot % frames.size()].get());
}

}  // namespace engine
