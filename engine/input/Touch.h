// One finger (or the mouse) on the screen, in design points.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Touch : public Ref {
public:
    Touch() = default;
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void setTouchInfo(int id, Vec2 location, bool began) {
        id_ = id;
        previous_ = began ? location : location_;
        if (began) start_ = location;
        location_ = location;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

class TouchDispatcher;

// The single-touch handler interface. A handler claims a touch by returning true from
// onTouchBegan; only claimers receive that touch's moved / ended / cancelled.
//
// A handler carries its own registration (kept by the dispatcher), so that asking whether
// it is registered, and finding its entry to remove it, costs no walk over every handler:
// a board registers and removes one for every piece it makes and clears. A handler that
// goes away while registered takes itself out. A copy starts unregistered.
class TouchDelegate {
public:
    TouchDelegate() = default;
    TouchDelegate(const TouchDelegate&) {}
    TouchDelegate& operator=(const TouchDelegate&) { return *this; }
    virtual ~TouchDelegate();
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}

private:
    friend class TouchDispatcher;
    TouchDispatcher* touchOwner_ = nullptr;  // null while registered nowhere
    int touchPriority_ = 0;
    unsigned long long touchOrder_ = 0;
    bool touchPending_ = false;  // added during a dispatch, waiting to join
};

// Back key (Escape / Backspace on the desktop) and menu key.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace engine
