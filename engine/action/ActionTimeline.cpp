// Sequence, spawn and repeats. Watch for: a part's update can run game code that stops this
// very action (target_ turns null) or removes the node; after every part's update, check
// and leave at once. The action manager keeps this action and its node alive meanwhile.
#include "engine/action/ActionTimeline.h"

#include <algorithm>

#include "engine/action/ActionTime.h"
#include "engine/base/Log.h"

namespace engine {

using actiontime::partProgress;
using actiontime::reached;
using actiontime::secondsAt;

namespace {
// Runs other actions inside one action, mostly by turning progress into seconds and handing each
// part its own progress from 0 to 1. Parts are checked and retained at init; startWithTarget
// resets the state, update starts, feeds and ends parts, and stop ends what is still running.
// Sequence and Repeat run one part at a time, while Spawn keeps a running flag for each.
// RepeatForever has no duration, so it passes frame time to its inner action's step instead of
// progress.
bool checkParts(const char* who, FiniteTimeAction* const* actions, size_t count) {
    if (count == 0) {
        log("%s: no actions given", who);
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!actions[i]) {
            // Counts from one: a null second entry of three is reported as action 2 of 3.
            log("%s: action %zu of %zu is null", who, i + 1, count);
            return false;
        }
    }
    return true;
}
}  // namespace

// --- delay ---

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }
bool DelayTime::init(float duration) { return initWithDuration(actiontime::nonNegative(duration)); }

// --- sequence ---

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) { return initParts(actions.data(), actions.size()); }
bool Sequence::init(std::initializer_list<FiniteTimeAction*> actions) {
    return initParts(actions.begin(), actions.size());
}

bool Sequence::initParts(FiniteTimeAction* const* actions, size_t count) {
    if (!checkParts("Sequence", actions, count)) return false;
    float end = 0;
    const bool made = parts_.assign(count, [&](size_t i) {
        // Ends are running totals, so the parts must be visited in order: lengths 0.2 and 0.3 give
        // ends 0.2 and 0.5, and the last total becomes the duration.
        end += actions[i]->getDuration();
        return Part{RefPtr<FiniteTimeAction>(actions[i]), end};
    });
    if (!made) {
        log("Sequence: out of memory");
        return false;
    }
    return initWithDuration(end);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No part starts here: with running_ null the first run goes on to runParts, which starts part
    // 0.
    current_ = 0;
    running_ = nullptr;
}

void Sequence::stop() {
    if (FiniteTimeAction* part = running_) {
        // Cleared before the part's stop, so a nested call to this stop finds nothing to stop
        // twice.
        running_ = nullptr;
        part->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) { run(secondsAt(t, duration_)); }

bool Sequence::advance(float dt) {
    // secondsAt without its clamp and its test for the end: passTime's progress is in
    // [0, 1] already, and 1 * duration_ is duration_ exactly.
    run(passTime(dt) * duration_);
    return isDone();
}

inline void Sequence::run(float now) {
    // The usual frame: the running part goes on.
    if (running_ && !reached(now, runEnd_)) {
        running_->update(partProgress(now, runBegin_, runLength_));
        return;
    }
    runParts(now);
}

void Sequence::runParts(float now) {
    // With ends 0.2 and 0.5 and now at 0.3, the first pass starts part 0, gives it 1 and stops it;
    // the second starts part 1 and gives it (0.3 - 0.2) / 0.3, about 0.33.
    while (current_ < parts_.size()) {
        FiniteTimeAction* part = parts_[current_].action.get();
        if (!running_) {
            part->startWithTarget(target_);
            running_ = part;
            runBegin_ = current_ ? parts_[current_ - 1].end : 0;
            runEnd_ = parts_[current_].end;
            runLength_ = runEnd_ - runBegin_;
        }
        const bool ends = reached(now, runEnd_);
        part->update(ends ? 1 : partProgress(now, runBegin_, runLength_));
        // When target_ is null, stop has already ended this part and cleared running_, so going on
        // would stop it a second time.
        if (!target_ || !ends) return;  // stopped from inside, or this part goes on
        running_ = nullptr;
        part->stop();
        ++current_;
    }
}

// --- spawn ---

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) { return createAutoreleased<Spawn>(actions); }

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createAutoreleased<Spawn>(actions); }

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) { return initParts(actions.data(), actions.size()); }
bool Spawn::init(std::initializer_list<FiniteTimeAction*> actions) { return initParts(actions.begin(), actions.size()); }

bool Spawn::initParts(FiniteTimeAction* const* actions, size_t count) {
    if (!checkParts("Spawn", actions, count)) return false;
    float longest = 0;
    const bool made = parts_.assign(count, [&](size_t i) {
        longest = std::max(longest, actions[i]->getDuration());
        return Part{RefPtr<FiniteTimeAction>(actions[i]), false};
    });
    if (!made) {
        log("Spawn: out of memory");
        return false;
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Unlike in a sequence, all parts start here, before any update of theirs has changed the
    // node.
    for (Part& p : parts_) {
        p.action->startWithTarget(target);
        p.running = true;
    }
}

void Spawn::stop() {
    for (Part& p : parts_) {
        if (!p.running) continue;
        p.running = false;
        p.action->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float now = secondsAt(t, duration_);
    for (Part& p : parts_) {
        if (!p.running) continue;
        FiniteTimeAction* part = p.action.get();
        // Each part is measured from zero against its own length: with lengths 0.2 and 0.5 at 0.3
        // s, the first gets 1 and is stopped, the second gets 0.6. Later updates skip the first.
        const bool ends = reached(now, part->getDuration());
        part->update(ends ? 1 : partProgress(now, 0, part->getDuration()));
        if (!target_) return;
        if (ends) {
            p.running = false;
            part->stop();
        }
    }
}

// --- repeat ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) { return createAutoreleased<Repeat>(action, times); }

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat: action is null");
        return false;
    }
    inner_ = action;
    times_ = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    // With zero times the inner action is never started, and the flag keeps update and stop away
    // from it.
    innerRunning_ = times_ > 0;
    if (innerRunning_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    const float now = secondsAt(t, duration_);
    const float length = inner_->getDuration();
    while (innerRunning_) {
        // Multiplying instead of adding up keeps rounding from building up over many runs. With
        // length 0.2 and now at 0.5, runs 0 and 1 end in this loop, and run 2 begins at 0.4 and
        // gets 0.5.
        const float begin = static_cast<float>(done_) * length;
        const bool ends = reached(now, begin + length);
        inner_->update(ends ? 1 : partProgress(now, begin, length));
        if (!target_ || !ends) return;
        inner_->stop();
        innerRunning_ = ++done_ < times_;
        if (innerRunning_) inner_->startWithTarget(target_);
    }
}

// --- repeat forever ---

RepeatForever* RepeatForever::create(ActionInterval* action) { return createAutoreleased<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: action is null");
        return false;
    }
    inner_ = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    // target_ tells whether the inner action has been started, so a second stop leaves it alone.
    if (target_) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    while (target_ && inner_->isDone()) {
        // Read before the restart, which begins a new run. An elapsed time of 0.6 s on a 0.5 s
        // action leaves 0.1 s for that run.
        const float overshoot = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // A run of no length would spin here; it repeats once per frame instead.
        if (inner_->getDuration() <= actiontime::kEpsilon) return;
        // The tolerance in isDone can end a run slightly early, which makes the overshoot
        // negative; zero is passed then. If the carried time ends the new run too, the loop goes
        // round again.
        inner_->step(std::max(overshoot, 0.0f));
    }
}

}  // namespace engine
