// Eases: wrap an interval action and reshape its progress (Robert Penner's equations).
//
// Every ease gives exactly 0 at the start and exactly 1 at the end, so the wrapped action
// still lands exactly on its end value; in between, elastic and back eases leave [0, 1]
// on purpose (the node overshoots). Wrap single actions with overshooting eases, not a
// sequence: composites clamp their progress. The wrapped action is retained.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/action/Action.h"

namespace engine {

namespace easing {
// std::pow(t, 1.5f), bit for bit, at a fraction of its cost: every falling piece eases with
// it every frame. t * sqrt(t) in double carries some 2^-52 of error, so rounded to float it
// is the correctly rounded t^1.5 - and so is powf's result, except where the exact value
// lies very close to halfway between two floats (powf is good to 0.82 ulp, not 0.5). Those
// cases, and any t outside [2^-84, 1) (whose result would not be a normal float below 1),
// go to std::pow itself. The window below is 4x the widest miss found by trying every
// float t in [0, 1]; the ease tests keep that proof.
inline float powOneAndAHalf(float t) {
    if (t >= 0x1p-84f && t < 1.0f) {
        const double exact = static_cast<double>(t) * std::sqrt(static_cast<double>(t));
        // The 29 bits of the double's significand that rounding to float drops; halfway
        // between two floats they read 2^28.
        constexpr uint64_t kDropped = (uint64_t{1} << 29) - 1;
        constexpr uint64_t kHalf = uint64_t{1} << 28;
        constexpr uint64_t kWindow = uint64_t{1} << 22;
        const uint64_t dropped = std::bit_cast<uint64_t>(exact) & kDropped;
        if (dropped - (kHalf - kWindow) >= 2 * kWindow) return static_cast<float>(exact);
    }
    return std::pow(t, 1.5f);
}
}  // namespace easing

class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    // The eased progress for 0 < t < 1.
    virtual float ease(float t) const = 0;
    // What every (final) ease's update does: its own curve called directly rather than
    // through ease(), as the generic update() would. (Each ease's curve is public for it.)
    template <class E>
    void updateWith(float t) {
        inner_->update(t <= 0 ? 0 : t >= 1 ? 1 : static_cast<const E*>(this)->E::ease(t));
    }

    RefPtr<ActionInterval> inner_;
};

// Eases with a rate (the power of the curve).
class EaseRateAction : public ActionEase {
public:
    bool init(ActionInterval* action, float rate);

protected:
    float rate_ = 1;
};

// t^rate: starts slowly.
class EaseIn final : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    void update(float t) override { updateWith<EaseIn>(t); }
    float ease(float t) const override { return rate_ == 1.5f ? easing::powOneAndAHalf(t) : std::pow(t, rate_); }
};

// t^(1/rate): ends slowly.
class EaseOut final : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    void update(float t) override { updateWith<EaseOut>(t); }
    float ease(float t) const override { return std::pow(t, 1 / rate_); }
};

class EaseInOut final : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    void update(float t) override { updateWith<EaseInOut>(t); }
    float ease(float t) const override;
};

class EaseSineIn final : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    void update(float t) override { updateWith<EaseSineIn>(t); }
    float ease(float t) const override { return 1 - std::cos(t * std::numbers::pi_v<float> / 2); }
};

class EaseSineOut final : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    void update(float t) override { updateWith<EaseSineOut>(t); }
    float ease(float t) const override { return std::sin(t * std::numbers::pi_v<float> / 2); }
};

class EaseSineInOut final : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    void update(float t) override { updateWith<EaseSineInOut>(t); }
    float ease(float t) const override;
};

class EaseBounceIn final : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);
    void update(float t) override { updateWith<EaseBounceIn>(t); }
    float ease(float t) const override;
};

class EaseBounceOut final : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    void update(float t) override { updateWith<EaseBounceOut>(t); }
    float ease(float t) const override;
};

class EaseBounceInOut final : public ActionEase {
public:
    static EaseBounceInOut* create(ActionInterval* action);
    void update(float t) override { updateWith<EaseBounceInOut>(t); }
    float ease(float t) const override;
};

// Elastic eases swing around the end (out) or the start (in); `period` is the swing's
// length as a fraction of the duration.
class EaseElastic : public ActionEase {
public:
    bool init(ActionInterval* action, float period);

protected:
    float period_ = 0.3f;
};

class EaseElasticIn final : public EaseElastic {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
    void update(float t) override { updateWith<EaseElasticIn>(t); }
    float ease(float t) const override;
};

class EaseElasticOut final : public EaseElastic {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    void update(float t) override { updateWith<EaseElasticOut>(t); }
    float ease(float t) const override;
};

// Back eases pull back a little before going (in) or overshoot and return (out).
class EaseBackIn final : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    void update(float t) override { updateWith<EaseBackIn>(t); }
    float ease(float t) const override;
};

class EaseBackOut final : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    void update(float t) override { updateWith<EaseBackOut>(t); }
    float ease(float t) const override;
};

}  // namespace engine
