// Instant changes of a node, for use inside sequences: place it, show or hide it, remove it.
#pragma once

#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace engine {

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;

private:
    Vec2 position_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    bool init() { return true; }
    void update(float t) override;
};

// Removes the node from its parent with cleanup, which stops all its actions, this one and
// any sequence it is part of included: nothing after it in a sequence runs. The node is
// freed after the frame unless somebody else holds it.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    void update(float t) override;
};

}  // namespace engine
