/*
 * Holds the shared start and stop steps of actions: starting stores the node and zeroes an
 * interval's clock, so a stopped action can run again.
 */
#include "engine/action/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) { originalTarget_ = target_ = target; }
// originalTarget_ stays set, so getOriginalTarget() still answers afterwards.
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

}  // namespace engine
