// Opacity actions. Watch for: eased progress can leave [0, 1], so every value is clamped
// before it becomes a byte (a float out of range converted to uint8_t is undefined).
#include "engine/action/ActionFade.h"

#include <algorithm>

#include "engine/action/ActionTime.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
uint8_t toOpacity(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)); }
}  // namespace

FadeIn* FadeIn::create(float duration) { return createAutoreleased<FadeIn>(duration); }
bool FadeIn::init(float duration) { return initWithDuration(actiontime::nonNegative(duration)); }
void FadeIn::update(float t) { target_->setOpacity(toOpacity(255 * t)); }

FadeOut* FadeOut::create(float duration) { return createAutoreleased<FadeOut>(duration); }
bool FadeOut::init(float duration) { return initWithDuration(actiontime::nonNegative(duration)); }
void FadeOut::update(float t) { target_->setOpacity(toOpacity(255 * (1 - t))); }

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(actiontime::nonNegative(duration));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    target_->setOpacity(t == 1 ? to_ : toOpacity(start_ + (static_cast<float>(to_) - start_) * t));
}

}  // namespace engine
