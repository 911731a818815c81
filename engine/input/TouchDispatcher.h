// Targeted touch dispatch. Handlers are asked in priority order (lower first); among equal
// priorities the one registered later is asked first. A swallowing handler that claims a
// touch hides it from the handlers after it.
//
// Handlers added while a touch is being dispatched join after that dispatch; handlers
// removed during dispatch are skipped at once (a piece may be freed right after).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Touch;
class TouchDelegate;
class KeypadDelegate;

class TouchDispatcher {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const TouchDelegate* delegate) const;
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
    // this is a total order and a handler's place is found by binary search.
    static bool asksBefore(const Handler& a, const Handler& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order > b.order;
    }
    void insertSorted(Handler&& h);
    void dropRemoved();
    void flushPending();

    // Kept sorted by asksBefore. Removed handlers stay (marked) until enough of them pile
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
