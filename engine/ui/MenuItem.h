// The base of every button a Menu holds: an enabled flag, a pressed ("selected") state and
// the callback run when the finger is lifted on it.
//
// Watch for: a callback commonly closes the popup holding its menu or replaces the scene,
// so activate() keeps the item alive until the end of the frame and runs a copy of the
// callback (the callback may replace itself with setCallback while it runs).
#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = {});
    bool init() override { return initWithCallback({}); }
    virtual bool initWithCallback(Callback callback);

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Runs the callback with this item as sender; does nothing while disabled.
    virtual void activate();

    // The finger came onto / left the item (the menu calls these while tracking a touch).
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }

    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // The touchable area in the item's own coordinates.
    Rect rect() const { return Rect(0, 0, contentSize_.width, contentSize_.height); }

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
