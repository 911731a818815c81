#include "engine/action/Action.h"

#include <algorithm>

namespace engine {

namespace {
// Absorbs float rounding in sums of frame times (6 x 1/30 s must complete a 0.2 s action).
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

void Action::startWithTarget(Node* target) { originalTarget_ = target_ = target; }
void Action::stop() { target_ = nullptr; }
void Action::step(float) {}
void Action::update(float) {}

bool ActionInterval::initWithDuration(float d) {
    duration_ = d;
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

bool ActionInterval::isDone() const { return elapsed_ + kTimeEpsilon >= duration_; }

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = duration_ > kTimeEpsilon ? elapsed_ / duration_ : 1.0f;
    if (elapsed_ + kTimeEpsilon >= duration_) t = 1.0f;
    update(std::clamp(t, 0.0f, 1.0f));
}

void ActionInstant::step(float) { update(1); }

}  // namespace engine
