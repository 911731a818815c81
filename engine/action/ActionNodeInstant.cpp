// Instant node changes. Watch for: RemoveSelf drops the parent's reference to the node while
// the node is still this action's target; it holds the node until the removal returns.
#include "engine/action/ActionNodeInstant.h"

#include "engine/scene/Node.h"

namespace engine {

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }

bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}

void Place::update(float) { target_->setPosition(position_); }

Show* Show::create() { return createAutoreleased<Show>(); }
void Show::update(float) { target_->setVisible(true); }

Hide* Hide::create() { return createAutoreleased<Hide>(); }
void Hide::update(float) { target_->setVisible(false); }

ToggleVisibility* ToggleVisibility::create() { return createAutoreleased<ToggleVisibility>(); }
void ToggleVisibility::update(float) { target_->setVisible(!target_->isVisible()); }

RemoveSelf* RemoveSelf::create() { return createAutoreleased<RemoveSelf>(); }

void RemoveSelf::update(float) {
    RefPtr<Node> keepAlive(target_);
    target_->removeFromParentAndCleanup(true);
}

}  // namespace engine
