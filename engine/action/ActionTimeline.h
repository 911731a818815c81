// Actions that arrange other actions in time: a pause, one after another, side by side,
// a number of times, for ever.
//
// Guarantees the game's completion call-backs rely on, whatever the frame time:
// - every part is started once per run, gets update(1) exactly once when its time ends
//   (several parts may end in one big step, in order), and is stopped right after;
// - an instant part (a call-back) fires exactly once, when the time reaches it;
// - if a part stops the whole action (stopAllActions, removal with cleanup) while it runs,
//   nothing after it runs and nothing touches the parts again.
// The parts are retained. One action object runs in one place at a time: do not put the
// same instance into two running actions.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"
#include "engine/action/ActionPool.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration);
    void update(float) override {}
};

// Runs its parts one after another; its duration is the sum of theirs. A part starts (and
// reads the node's state) when the previous one ends.
class Sequence : public ActionInterval {
public:
    // Null, and a log line, when the list is empty or holds a null (a failed create).
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    bool init(std::initializer_list<FiniteTimeAction*> actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Most moving things are sequences: their frame's step and update in one call.
    bool advance(float dt) override;

private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        float end = 0;  // in seconds from the start
    };
    // `now` in seconds from the start, in [0, duration].
    [[gnu::always_inline]] inline void run(float now);
    // Starts and ends parts; the frames that only pass the time on do not come here.
    void runParts(float now);
    bool initParts(FiniteTimeAction* const* actions, size_t count);

    actionpool::PooledArray<Part> parts_;
    size_t current_ = 0;
    // The part at current_ once started (null before and after), with its span: most frames
    // only pass the time on to it.
    FiniteTimeAction* running_ = nullptr;
    float runBegin_ = 0, runEnd_ = 0, runLength_ = 0;  // runLength_ = runEnd_ - runBegin_
};

// Runs its parts at once, all started together; its duration is the longest part's.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    bool init(std::initializer_list<FiniteTimeAction*> actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        bool running = false;
    };
    bool initParts(FiniteTimeAction* const* actions, size_t count);

    actionpool::PooledArray<Part> parts_;
};

// Runs the action `times` times in a row, restarting it for every run (so a MoveBy moves
// `times` deltas). Zero times does nothing.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned done_ = 0;
    bool innerRunning_ = false;
};

// Restarts the action every time it ends, carrying over the time a step overshot, so a
// cycle keeps its period. Never done; stop it (or its node) to end it. Not a finite action,
// so it cannot be put into a sequence, spawn, repeat or ease.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    bool advance(float dt) override {
        step(dt);
        return false;
    }

private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
