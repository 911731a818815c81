// Geometry actions. Watch for: "To" actions must land exactly on their value at t == 1
// (start + (end - start) * 1 is not always end in float), and must not clamp t, because
// elastic and back eases overshoot on purpose.
#include "engine/action/ActionTransform.h"

#include <cmath>

#include "engine/action/ActionTime.h"
#include "engine/scene/Node.h"

namespace engine {

using actiontime::nonNegative;

namespace {
// Moves, scales and turns a node by writing values worked out from a start value and the progress.
// init stores what was asked for, startWithTarget reads the node and derives what depends on it,
// and update computes each value afresh from the start, so rounding does not add up over frames.
// Since everything read from the node is replaced at each start, one action can run again and
// continue from where the node then is.
float lerp(float a, float b, float t) { return t == 1 ? b : a + (b - a) * t; }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return t == 1 ? b : a + (b - a) * t; }
}  // namespace

// --- move ---

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(nonNegative(duration));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) { target_->setPosition(lerp(start_, end_, t)); }

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(nonNegative(duration));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// Needs no special case at 1, because delta_ * 1 is delta_ exactly.
void MoveBy::update(float t) { target_->setPosition(start_ + delta_ * t); }

// --- jump ---

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    jumps_ = jumps;
    return initWithDuration(nonNegative(duration));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpBy::update(float t) {
    // Each hop is a parabola over its share of the time, peaking at `height`.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // frac * (1 - frac) is at most 0.25, in the middle of a hop, so the factor 4 makes the peak
    // height_. With 2 jumps and height 40, t 0.125 gives frac 0.25 and a hop of 30, t 0.25 gives
    // 40, and t 0.5 is back at 0.
    float hop = height_ * 4 * frac * (1 - frac);
    target_->setPosition(start_ + Vec2(delta_.x * t, delta_.y * t + hop));
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    end_ = position;
    // The delta depends on where the node stands, so it stays zero until startWithTarget.
    return JumpBy::init(duration, Vec2(), height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Must follow the base call, which reads start_.
    delta_ = end_ - start_;
}

void JumpTo::update(float t) {
    if (t == 1) {
        target_->setPosition(end_);
    } else {
        JumpBy::update(t);
    }
}

// --- scale ---

ScaleTo* ScaleTo::create(float duration, float scale) { return createAutoreleased<ScaleTo>(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(nonNegative(duration));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) { target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t)); }

ScaleBy* ScaleBy::create(float duration, float scale) { return createAutoreleased<ScaleBy>(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleBy>(duration, scaleX, scaleY);
}

bool ScaleBy::init(float duration, float scaleX, float scaleY) {
    byX_ = scaleX;
    byY_ = scaleY;
    // The ends set here are only the factors; startWithTarget replaces them with real scales.
    return ScaleTo::init(duration, scaleX, scaleY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Computed from the kept factors at each start, so repeats multiply: factor 2 on scale 1 gives
    // 2, then 4.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// --- rotate ---

RotateTo* RotateTo::create(float duration, float degrees) { return createAutoreleased<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    dst_ = degrees;
    return initWithDuration(nonNegative(duration));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // fmod keeps the sign, so -450 becomes -90 and not 270.
    start_ = std::fmod(target->getRotation(), 360.0f);
    // From 350 to 10 the difference is -340, which the tests below turn into 20, so the node goes
    // on to 370. A difference of exactly 180 either way is kept.
    diff_ = std::fmod(dst_ - start_, 360.0f);
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) { target_->setRotation(start_ + diff_ * t); }

RotateBy* RotateBy::create(float duration, float degrees) { return createAutoreleased<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
    angle_ = degrees;
    return initWithDuration(nonNegative(duration));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Not reduced to one turn as in RotateTo; the angle is not reduced either, so 720 makes two
    // full turns.
    start_ = target->getRotation();
}

void RotateBy::update(float t) { target_->setRotation(start_ + angle_ * t); }

}  // namespace engine
