// Progress actions. The bar is looked up once per start; it is the target itself, which the
// action manager keeps alive while the action runs.
#include "engine/action/ActionProgress.h"

#include "engine/action/ActionTime.h"
#include "engine/action/PercentageTarget.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// Moves a bar's percentage in a straight line from a start value to an end value. startWithTarget
// finds the bar and fixes the start value, update writes the percentage for each progress, and
// stop drops the pointer. bar_ is set only between start and stop, and update does nothing while
// it is null.
ProgressTo* ProgressTo::create(float duration, float percent) {
    return createAutoreleased<ProgressTo>(duration, percent);
}

bool ProgressTo::init(float duration, float percent) {
    to_ = percent;
    return initWithDuration(actiontime::nonNegative(duration));
}

PercentageTarget* ProgressTo::findBar(Node* target) const {
    auto* bar = dynamic_cast<PercentageTarget*>(target);
    if (!bar) log("ProgressTo: target (tag %d) is not a progress bar; nothing to fill", target->getTag());
    return bar;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    bar_ = findBar(target);
    if (bar_) from_ = bar_->getPercentage();
}

void ProgressTo::stop() {
    bar_ = nullptr;
    ActionInterval::stop();
}

void ProgressTo::update(float t) {
    // With from_ 20 and to_ 80, t 0.5 gives 50. At 1 to_ is written directly, because the sum can
    // round off it.
    if (bar_) bar_->setPercentage(t == 1 ? to_ : from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    return createAutoreleased<ProgressFromTo>(duration, fromPercent, toPercent);
}

bool ProgressFromTo::init(float duration, float fromPercent, float toPercent) {
    start_ = fromPercent;
    return ProgressTo::init(duration, toPercent);
}

void ProgressFromTo::startWithTarget(Node* target) {
    // Skips ProgressTo's own start, which would set from_ to the percentage the bar shows.
    ActionInterval::startWithTarget(target);
    bar_ = findBar(target);
    from_ = start_;
}

}  // namespace engine
