#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/action/ActionPool.h"
#include "engine/scene/NearlySorted.h"

namespace engine {

// Entries come and go with every node that starts or stops its own update (effects,
// streaks): their memory is recycled like actions'.
struct Scheduler::UpdateEntry {
    static void* operator new(std::size_t size) { return actionpool::allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { actionpool::deallocate(p, size); }

    const Ref* target;
    int priority;
    uint64_t order;
    Callback fn;
    Callback next;   // a replacement that came while fn was running
    int calling = 0;  // fn is running (nested runs count)
    bool hasNext = false;
    bool removed = false;
    bool fresh = true;  // added during this update: first runs next update
};

struct Scheduler::Timer {
    static void* operator new(std::size_t size) { return actionpool::allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { actionpool::deallocate(p, size); }

    const Ref* target;
    std::string key;
    Callback fn;
    float interval;
    float delay;
    unsigned repeat;
    float elapsed = 0;
    unsigned timesExecuted = 0;
    bool useDelay;
    bool removed = false;
    bool fresh = true;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

template <class E>
void Scheduler::markRemoved(E& entry) {
    entry.removed = true;
    needsCompact_ = true;
    live_.remove(entry.target);
}

void Scheduler::scheduleUpdate(const Ref* target, int priority, bool paused, Callback fn) {
    // A target with no live entry has no update to replace (the usual case: no walk).
    for (size_t i = mayHave(target) ? 0 : updates_.size(); i < updates_.size(); ++i) {
        UpdateEntry* u = updates_[i].get();
        if (u->target == target && !u->removed) {
            u->priority = priority;
            if (u->calling) {
                u->next = std::move(fn);  // the running one must not be destroyed under itself
                u->hasNext = true;
            } else {
                u->fn = std::move(fn);
            }
            updatesUnsorted_ = true;
            return;
        }
    }
    if (paused) paused_.insert(target);
    live_.add(target);
    updates_.push_back(std::make_unique<UpdateEntry>(UpdateEntry{target, priority, order_++, std::move(fn)}));
    updates_.back()->fresh = updating_ > 0;
    anyFresh_ = anyFresh_ || updating_ > 0;
    updatesUnsorted_ = true;
}

void Scheduler::unscheduleUpdate(const Ref* target) {
    if (!mayHave(target)) return;
    for (auto& u : updates_) {
        if (u->target == target && !u->removed) markRemoved(*u);
    }
}

void Scheduler::schedule(Callback fn, const Ref* target, const std::string& key, float interval, unsigned repeat,
                         float delay, bool paused) {
    for (size_t i = mayHave(target) ? 0 : timers_.size(); i < timers_.size(); ++i) {
        Timer* t = timers_[i].get();
        if (t->target == target && t->key == key && !t->removed) {
            t->interval = interval;
            return;
        }
    }
    if (paused) paused_.insert(target);
    live_.add(target);
    auto t = std::make_unique<Timer>(Timer{target, key, std::move(fn), interval, delay, repeat});
    t->useDelay = delay > 0;
    t->fresh = updating_ > 0;
    anyFresh_ = anyFresh_ || updating_ > 0;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, const Ref* target) {
    if (!mayHave(target)) return;
    for (auto& t : timers_) {
        if (t->target == target && t->key == key && !t->removed) markRemoved(*t);
    }
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return mayHave(target) && std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) {
               return t->target == target && t->key == key && !t->removed;
           });
}

// Every node runs this when it is cleaned up and again when it is freed; most have nothing
// scheduled, and then the lists are not walked at all.
void Scheduler::unscheduleAllForTarget(const Ref* target) {
    if (mayHave(target)) {
        for (auto& t : timers_) {
            if (t->target == target && !t->removed) markRemoved(*t);
        }
        for (auto& u : updates_) {
            if (u->target == target && !u->removed) markRemoved(*u);
        }
    }
    paused_.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t->removed = true;
    for (auto& u : updates_) u->removed = true;
    paused_.clear();
    live_.clear();
    needsCompact_ = true;
}

void Scheduler::pauseTarget(const Ref* target) { paused_.insert(target); }
void Scheduler::resumeTarget(const Ref* target) { paused_.erase(target); }
bool Scheduler::isTargetPaused(const Ref* target) const { return paused_.contains(target); }

void Scheduler::compact() {
    if (!needsCompact_ || updating_) return;
    std::erase_if(updates_, [](const auto& u) { return u->removed; });
    std::erase_if(timers_, [](const auto& t) { return t->removed; });
    needsCompact_ = false;
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    compact();
    if (updatesUnsorted_) {
        sortNearlySorted(updates_.begin(), updates_.end(), [](const auto& a, const auto& b) {
            return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
        });
        updatesUnsorted_ = false;
    }
    ++updating_;
    // Index loops: callbacks may append entries (which wait for the next update). Entries
    // are not freed while an update runs (compact() waits), so a call-back is called in
    // place: a timer's is never replaced, an update's replacement waits until it returns.
    for (size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry* u = updates_[i].get();
        if (u->fresh) continue;
        if (u->removed || paused_.contains(u->target)) continue;
        ++u->calling;
        u->fn(dt);
        if (--u->calling == 0 && u->hasNext) {
            u->fn = std::move(u->next);
            u->next = nullptr;
            u->hasNext = false;
        }
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer* t = timers_[i].get();
        if (t->fresh || t->removed || paused_.contains(t->target)) continue;
        t->elapsed += dt;
        bool fire = false;
        if (t->useDelay) {
            if (t->elapsed + 1e-5f >= t->delay) {
                fire = true;
                t->elapsed -= t->delay;
                t->useDelay = false;
            }
        } else if (t->elapsed + 1e-5f >= t->interval) {
            fire = true;
            t->elapsed = t->interval > 0 ? t->elapsed - t->interval : 0;
            if (t->elapsed < 0) t->elapsed = 0;
        }
        if (!fire) continue;
        bool last = t->repeat != REPEAT_FOREVER && t->timesExecuted >= t->repeat;
        ++t->timesExecuted;
        if (last) markRemoved(*t);
        t->fn(t->interval > 0 ? t->interval : dt);
    }
    if (anyFresh_) {
        for (auto& u : updates_) u->fresh = false;
        for (auto& t : timers_) t->fresh = false;
        anyFresh_ = false;
    }
    --updating_;
    compact();
}

}  // namespace engine
