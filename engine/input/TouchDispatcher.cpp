#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/input/Touch.h"

namespace engine {

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate || hasDelegate(delegate)) return;
    Handler h{delegate, priority, swallowsTouches, order_++};
    if (dispatching_) {
        pendingAdd_.push_back(std::move(h));
        return;
    }
    insertSorted(std::move(h));
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    auto same = [&](const Handler& h) { return h.delegate == delegate && !h.removed; };
    return std::any_of(handlers_.begin(), handlers_.end(), same) ||
           std::any_of(pendingAdd_.begin(), pendingAdd_.end(), same);
}

void TouchDispatcher::insertSorted(Handler&& h) {
    auto at = std::upper_bound(handlers_.begin(), handlers_.end(), h, asksBefore);
    handlers_.insert(at, std::move(h));
}

void TouchDispatcher::dropRemoved() {
    if (removedCount_ == 0) return;
    std::erase_if(handlers_, [](const Handler& h) { return h.removed; });
    removedCount_ = 0;
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    for (auto& h : handlers_) {
        if (h.delegate == delegate && !h.removed) {
            h.removed = true;
            ++removedCount_;
        }
    }
    std::erase_if(pendingAdd_, [&](const Handler& h) { return h.delegate == delegate; });
    // Marked entries are skipped everywhere; compacting only once they are a good share
    // of the list keeps a run of removals linear.
    if (!dispatching_ && removedCount_ > 16 && removedCount_ * 2 > handlers_.size()) dropRemoved();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& h : handlers_) h.removed = true;
    removedCount_ = handlers_.size();
    pendingAdd_.clear();
    if (!dispatching_) flushPending();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    if (dispatching_) {
        // Entries must stay put while a dispatch walks them; the order is mended after it.
        for (auto& h : handlers_) {
            if (h.delegate == delegate && !h.removed && h.priority != priority) {
                h.priority = priority;
                needsResort_ = true;
            }
        }
        return;
    }
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const Handler& h) { return h.delegate == delegate && !h.removed; });
    if (it == handlers_.end() || it->priority == priority) return;
    Handler h = std::move(*it);
    handlers_.erase(it);
    h.priority = priority;
    insertSorted(std::move(h));
}

void TouchDispatcher::flushPending() {
    dropRemoved();
    if (needsResort_) {
        // Rare: a priority changed mid-dispatch. The order is total, so a plain sort gives
        // exactly what inserting one by one would.
        for (auto& h : pendingAdd_) handlers_.push_back(std::move(h));
        std::sort(handlers_.begin(), handlers_.end(), asksBefore);
        needsResort_ = false;
    } else {
        for (auto& h : pendingAdd_) insertSorted(std::move(h));
    }
    pendingAdd_.clear();
}

void TouchDispatcher::dispatch(Phase phase, Touch* touch) {
    if (!touch) return;
    if (!enabled_ && phase == Phase::Began) return;
    touch->retain();
    ++dispatching_;
    int id = touch->getID();
    // Index loop: handler entries stay put during dispatch (additions wait in pendingAdd_).
    for (size_t i = 0; i < handlers_.size(); ++i) {
        if (handlers_[i].removed) continue;
        TouchDelegate* d = handlers_[i].delegate;
        bool swallows = handlers_[i].swallows;
        if (phase == Phase::Began) {
            if (d->onTouchBegan(touch)) {
                if (!handlers_[i].removed) handlers_[i].claimed.push_back(id);
                if (swallows) break;
            }
            continue;
        }
        auto& claimed = handlers_[i].claimed;
        auto it = std::find(claimed.begin(), claimed.end(), id);
        if (it == claimed.end()) continue;
        if (phase != Phase::Moved) claimed.erase(it);
        switch (phase) {
            case Phase::Moved: d->onTouchMoved(touch); break;
            case Phase::Ended: d->onTouchEnded(touch); break;
            case Phase::Cancelled: d->onTouchCancelled(touch); break;
            case Phase::Began: break;
        }
        if (swallows) break;
    }
    if (--dispatching_ == 0) flushPending();
    touch->release();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* d) {
    if (!d) return;
    std::erase(removed_, d);
    if (std::find(delegates_.begin(), delegates_.end(), d) == delegates_.end()) delegates_.push_back(d);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* d) {
    if (dispatching_) {
        removed_.push_back(d);
    } else {
        std::erase(delegates_, d);
    }
}

void KeypadDispatcher::dispatchBack() {
    dispatching_ = true;
    std::vector<KeypadDelegate*> snapshot = delegates_;
    for (KeypadDelegate* d : snapshot) {
        if (std::find(removed_.begin(), removed_.end(), d) != removed_.end()) continue;
        if (std::find(delegates_.begin(), delegates_.end(), d) == delegates_.end()) continue;
        d->keyBackClicked();
    }
    dispatching_ = false;
    for (KeypadDelegate* d : removed_) std::erase(delegates_, d);
    removed_.clear();
}

void KeypadDispatcher::dispatchMenu() {
    dispatching_ = true;
    std::vector<KeypadDelegate*> snapshot = delegates_;
    for (KeypadDelegate* d : snapshot) {
        if (std::find(removed_.begin(), removed_.end(), d) != removed_.end()) continue;
        d->keyMenuClicked();
    }
    dispatching_ = false;
    for (KeypadDelegate* d : removed_) std::erase(delegates_, d);
    removed_.clear();
}

}  // namespace engine
