// Actions: changes of a node over time, stepped by the ActionManager once per frame.
//
// Time runs from the first step: an interval action of duration d stepped with dt
// reaches the end after d seconds of steps (a 0.2 s move at 30 fps ends on its 6th step),
// with a small tolerance so float sums of 1/30 land on the end exactly.
#pragma once

#include <cstddef>
#include <new>

#include "engine/action/ActionPool.h"
#include "engine/action/ActionTime.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Actions come and go by the dozen every frame: their memory is recycled.
    static void* operator new(std::size_t size) { return actionpool::allocate(size); }
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
        return actionpool::tryAllocate(size);
    }
    static void operator delete(void* p, std::size_t size) noexcept { actionpool::deallocate(p, size); }

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Called once per frame with the frame's time.
    virtual void step(float dt);
    // step(dt), then isDone(): what the action manager asks every frame, in one call.
    virtual bool advance(float dt) {
        step(dt);
        return isDone();
    }
    // Progress 0..1 (interval actions) or 1 (instant actions).
    virtual void update(float time);

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* t) { target_ = t; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    void startWithTarget(Node* target) override;
    // Inline (with the step below): the manager's one call per frame runs all three.
    bool isDone() const final { return elapsed_ + actiontime::kEpsilon >= duration_; }
    void step(float dt) final { update(passTime(dt)); }
    // A sequence overrides this to run its own update inline.
    bool advance(float dt) override {
        step(dt);
        return isDone();
    }
    float getElapsed() const { return elapsed_; }

protected:
    // Adds dt to the elapsed time; the progress to update with.
    // (Short of the end elapsed_ < duration_, so the quotient needs no clamp from above.)
    float passTime(float dt) {
        elapsed_ += dt;
        if (elapsed_ + actiontime::kEpsilon >= duration_) return 1.0f;
        const float t = duration_ > actiontime::kEpsilon ? elapsed_ / duration_ : 1.0f;
        return t < 0 ? 0.0f : t;
    }

    float elapsed_ = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const final { return true; }
    void step(float) final { update(1); }
    bool advance(float) final {
        update(1);
        return true;
    }
};

}  // namespace engine
