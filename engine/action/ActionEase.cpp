// The easing curves. Watch for: the ends are pinned in ActionEase::update rather than left
// to the formulas, whose float results (cos, pow) miss 0 and 1 by an ulp or two.
#include "engine/action/ActionEase.h"

#include <cmath>
#include <numbers>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Sets the overshoot to about a tenth: EaseBackIn dips to about -0.1 near t = 0.42.
constexpr float kBackOvershoot = 1.70158f;

float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) { return 1 - bounceOut(1 - t); }
}  // namespace

// --- base ---

bool ActionEase::init(ActionInterval* action) {
    if (!action) {
        log("Ease: action is null");
        return false;
    }
    inner_ = action;
    // Taking the inner action's duration makes both end together.
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// Only update() reaches the inner action; its own clock is not stepped here. Between the ends the
// eased value is not clamped, so back and elastic curves pass values below 0 or above 1.
void ActionEase::update(float t) { inner_->update(t <= 0 ? 0 : t >= 1 ? 1 : ease(t)); }

bool EaseRateAction::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::init(action);
}

bool EaseElastic::init(ActionInterval* action, float period) {
    // Written as a negation so that NaN is refused too; ease() divides by the period.
    if (!(period > 0)) {
        log("Ease elastic: period %g is not positive", static_cast<double>(period));
        return false;
    }
    period_ = period;
    return ActionEase::init(action);
}

// --- rate ---

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return createAutoreleased<EaseIn>(action, rate); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) { return createAutoreleased<EaseOut>(action, rate); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) { return createAutoreleased<EaseInOut>(action, rate); }

float EaseInOut::ease(float t) const {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate_);
    return 1 - 0.5f * std::pow(2 - t, rate_);
}

// --- sine ---

EaseSineIn* EaseSineIn::create(ActionInterval* action) { return createAutoreleased<EaseSineIn>(action); }

EaseSineOut* EaseSineOut::create(ActionInterval* action) { return createAutoreleased<EaseSineOut>(action); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) { return createAutoreleased<EaseSineInOut>(action); }
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1); }

// --- bounce ---

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) { return createAutoreleased<EaseBounceIn>(action); }
float EaseBounceIn::ease(float t) const { return bounceIn(t); }

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) { return createAutoreleased<EaseBounceOut>(action); }
float EaseBounceOut::ease(float t) const { return bounceOut(t); }

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action) { return createAutoreleased<EaseBounceInOut>(action); }

float EaseBounceInOut::ease(float t) const {
    if (t < 0.5f) return bounceIn(t * 2) * 0.5f;
    return bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}

// --- elastic ---

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    return createAutoreleased<EaseElasticIn>(action, period);
}

// With t moved to -1..0, the swing grows from 1/1024 to full size. The quarter-period shift s puts
// the sine at -1 when t ends, so the negated result arrives at 1.
float EaseElasticIn::ease(float t) const {
    const float s = period_ / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period_);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return createAutoreleased<EaseElasticOut>(action, period);
}

// Here the shift makes the sine -1 at t = 0, so the curve leaves from 0, then swings around 1 with
// a shrinking amplitude.
float EaseElasticOut::ease(float t) const {
    const float s = period_ / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period_) + 1;
}

// --- back ---

EaseBackIn* EaseBackIn::create(ActionInterval* action) { return createAutoreleased<EaseBackIn>(action); }

// Negative until t is about 0.63, so the motion first backs away: t = 0.5 gives about -0.088.
float EaseBackIn::ease(float t) const { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return createAutoreleased<EaseBackOut>(action); }

// Mirrors EaseBackIn, passing the end before settling: t = 0.5 gives about 1.088.
float EaseBackOut::ease(float t) const {
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}

}  // namespace engine
