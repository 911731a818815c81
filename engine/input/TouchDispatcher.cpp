#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/input/Touch.h"

namespace engine {

TouchDelegate::~TouchDelegate() {
    if (touchOwner_) touchOwner_->removeDelegate(this);
}

TouchDispatcher::~TouchDispatcher() {
    // Delegates that outlive the dispatcher must not point back at it.
    for (Handler& h : handlers_)
        if (!h.removed) h.delegate->touchOwner_ = nullptr;
    for (Handler& h : pendingAdd_) h.delegate->touchOwner_ = nullptr;
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate || hasDelegate(delegate)) return;
    // A handler is registered with one dispatcher at a time: one still registered with
    // another (a director's that was replaced) moves here.
    if (delegate->touchOwner_) delegate->touchOwner_->removeDelegate(delegate);
    Handler h{delegate, priority, swallowsTouches, order_++};
    delegate->touchOwner_ = this;
    delegate->touchPriority_ = priority;
    delegate->touchOrder_ = h.order;
    delegate->touchPending_ = dispatching_ > 0;
    if (dispatching_) {
        pendingAdd_.push_back(std::move(h));
        return;
    }
    insertSorted(std::move(h));
}

void TouchDispatcher::insertSorted(Handler&& h) {
    auto at = std::upper_bound(handlers_.begin(), handlers_.end(), h, storedBefore);
    handlers_.insert(at, std::move(h));
}

TouchDispatcher::Handler* TouchDispatcher::entryOf(const TouchDelegate* delegate) {
    auto same = [&](const Handler& h) { return h.delegate == delegate && !h.removed; };
    if (!needsResort_) {
        // The delegate knows its key, and the list is sorted by it.
        Handler key{nullptr, delegate->touchPriority_, false, delegate->touchOrder_};
        auto it = std::lower_bound(handlers_.begin(), handlers_.end(), key, storedBefore);
        if (it != handlers_.end() && same(*it)) return &*it;
    }
    auto it = std::find_if(handlers_.begin(), handlers_.end(), same);
    return it == handlers_.end() ? nullptr : &*it;
}

void TouchDispatcher::dropRemoved() {
    if (removedCount_ == 0) return;
    std::erase_if(handlers_, [](const Handler& h) { return h.removed; });
    removedCount_ = 0;
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!hasDelegate(delegate)) return;
    delegate->touchOwner_ = nullptr;
    if (delegate->touchPending_) {
        delegate->touchPending_ = false;
        std::erase_if(pendingAdd_, [&](const Handler& h) { return h.delegate == delegate; });
        return;
    }
    if (Handler* h = entryOf(delegate)) {
        h->removed = true;
        ++removedCount_;
    }
    // Marked entries are skipped everywhere; compacting only once they are a good share
    // of the list keeps a run of removals linear.
    if (!dispatching_ && removedCount_ > 16 && removedCount_ * 2 > handlers_.size()) dropRemoved();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& h : handlers_) {
        if (!h.removed) h.delegate->touchOwner_ = nullptr;
        h.removed = true;
    }
    removedCount_ = handlers_.size();
    for (auto& h : pendingAdd_) {
        h.delegate->touchOwner_ = nullptr;
        h.delegate->touchPending_ = false;
    }
    pendingAdd_.clear();
    if (!dispatching_) flushPending();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    // A handler still waiting to join keeps the priority it was added with.
    if (!hasDelegate(delegate) || delegate->touchPending_) return;
    Handler* h = entryOf(delegate);
    if (!h || h->priority == priority) return;
    if (dispatching_) {
        // Entries must stay put while a dispatch walks them; the order is mended after it.
        h->priority = priority;
        delegate->touchPriority_ = priority;
        needsResort_ = true;
        return;
    }
    Handler moved = std::move(*h);
    handlers_.erase(handlers_.begin() + (h - handlers_.data()));
    moved.priority = priority;
    delegate->touchPriority_ = priority;
    insertSorted(std::move(moved));
}

void TouchDispatcher::flushPending() {
    dropRemoved();
    for (auto& h : pendingAdd_) h.delegate->touchPending_ = false;
    if (needsResort_) {
        // Rare: a priority changed mid-dispatch. The order is total, so a plain sort gives
        // exactly what inserting one by one would.
        for (auto& h : pendingAdd_) handlers_.push_back(std::move(h));
        std::sort(handlers_.begin(), handlers_.end(), storedBefore);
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
    // From the end, the first asked. Index loop: handler entries stay put during dispatch
    // (additions wait in pendingAdd_, removals are only marked).
    for (size_t i = handlers_.size(); i-- > 0;) {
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
