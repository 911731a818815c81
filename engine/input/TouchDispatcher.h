// Targeted touch dispatch. Handlers are asked in priority order (lower first); among equal
// priorities the one registered later is asked first (a handler removed and added again
// counts as new). A swallowing handler that claims a touch hides it from the handlers
// after it.
//
// Handlers added while a touch is being dispatched join after that dispatch; handlers
// removed during dispatch are skipped at once (a piece may be freed right after).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/input/Touch.h"

namespace engine {

class TouchDispatcher {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    TouchDispatcher() = default;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;
    ~TouchDispatcher();

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const TouchDelegate* delegate) const { return delegate && delegate->touchOwner_ == this; }
    void setPriority(int priority, TouchDelegate* delegate);
    // While false, touches are dropped (the director turns this off during transitions).
    void setDispatchEvents(bool on) { enabled_ = on; }
    bool isDispatchEvents() const { return enabled_; }

    void dispatch(Phase phase, Touch* touch);

private:
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        uint64_t order;
        bool removed = false;
        std::vector<int> claimed;  // ids of touches this handler claimed
    };
    // Dispatch order: priority, then the later registration first. `order` is unique, so
    // this is a total order.
    static bool asksBefore(const Handler& a, const Handler& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order > b.order;
    }
    // The list is kept in the reverse of that order and walked from its end: a newcomer
    // is asked before the others of its priority, so it goes in right behind the few of
    // lower priority (popups, menus) instead of in front of every piece on the board.
    static bool storedBefore(const Handler& a, const Handler& b) { return asksBefore(b, a); }
    void insertSorted(Handler&& h);
    // The live entry of a registered delegate.
    Handler* entryOf(const TouchDelegate* delegate);
    void dropRemoved();
    void flushPending();

    // Sorted by storedBefore. Removed handlers stay (marked) until enough of them pile
    // up or a dispatch ends: a level's teardown removes every piece one by one.
    std::vector<Handler> handlers_;
    std::vector<Handler> pendingAdd_;
    size_t removedCount_ = 0;
    uint64_t order_ = 0;
    bool enabled_ = true;
    bool needsResort_ = false;  // a priority changed during a dispatch
    int dispatching_ = 0;
};

class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* d);
    void removeDelegate(KeypadDelegate* d);
    // Every registered delegate hears the key, in registration order.
    void dispatchBack();
    void dispatchMenu();

private:
    std::vector<KeypadDelegate*> delegates_;
    std::vector<KeypadDelegate*> removed_;
    bool dispatching_ = false;
};

}  // namespace engine
