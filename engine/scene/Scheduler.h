// Per-frame updates and interval timers, keyed by target and name.
//
// Targets are not retained: a node drops its own entries when it is cleaned up or destroyed.
// Everything may be scheduled or unscheduled from inside a callback; additions made during
// an update take effect from the next update, removals at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/PointerSet.h"

namespace engine {

class Ref;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffeu;

    Scheduler();
    ~Scheduler();

    // One per-frame update per target; lower priority runs first, equal priorities in order of scheduling.
    void scheduleUpdate(const Ref* target, int priority, bool paused, Callback fn);
    void unscheduleUpdate(const Ref* target);

    // Runs fn every `interval` seconds (every frame when 0) after an initial `delay`,
    // 1 + `repeat` times in all (forever with REPEAT_FOREVER). Re-scheduling the same key
    // only updates its interval.
    void schedule(Callback fn, const Ref* target, const std::string& key, float interval,
                  unsigned repeat = REPEAT_FOREVER, float delay = 0, bool paused = false);
    void unschedule(const std::string& key, const Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;
    void unscheduleAllForTarget(const Ref* target);
    void unscheduleAll();

    void pauseTarget(const Ref* target);
    void resumeTarget(const Ref* target);
    bool isTargetPaused(const Ref* target) const;

    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

private:
    struct UpdateEntry;
    struct Timer;
    void compact();
    // Flags one live entry removed (compacted later) and takes it off its target's count.
    template <class E>
    void markRemoved(E& entry);
    // False only when the target has no live entry (null targets are not counted).
    bool mayHave(const Ref* target) const { return !target || live_.count(target); }

    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::vector<std::unique_ptr<Timer>> timers_;
    PointerSet paused_;
    PointerCounts live_;  // entries not removed, per target
    uint64_t order_ = 0;
    float timeScale_ = 1;
    int updating_ = 0;  // depth of update() calls in progress
    bool needsCompact_ = false;
    bool updatesUnsorted_ = false;
    bool anyFresh_ = false;  // some entry was added during an update (its flag to clear)
};

}  // namespace engine
