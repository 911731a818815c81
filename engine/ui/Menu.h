// A layer of buttons (MenuItems). While on the stage it takes touches at priority -128,
// swallowing them, so menus answer before ordinary layers (priority 0); among menus and
// popups of equal priority the one registered last is asked first, which is why a popup's
// own menu (entering after the popup registered) beats the popup and the scene below.
//
// Touch rule: began selects the enabled, visible item under the finger (topmost first) and
// claims the touch; moved follows the finger (unselect the old item, select the new one);
// ended unselects and activates the item under the finger when it is lifted — so a touch
// that slides from item A onto item B activates B, and one that slides off activates none.
// Cancelled only unselects. A disabled or hidden menu (or one with a hidden ancestor)
// claims nothing.
//
// Like classic engines the menu covers the window and stands at its centre: item positions
// are relative to the window centre until the menu is moved (games usually put it at (0, 0)).
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

class MenuItem;

class Menu : public Layer {
public:
    static constexpr int HANDLER_PRIORITY = -128;
    static constexpr float DEFAULT_PADDING = 5;

    static Menu* create();
    // Null entries are skipped.
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    ~Menu() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // Stack the children centred on the menu's origin, first child on top / leftmost.
    void alignItemsVertically(float padding = DEFAULT_PADDING);
    void alignItemsHorizontally(float padding = DEFAULT_PADDING);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void registerWithTouchDispatcher() override;
    void onExit() override;

protected:
    // The enabled, visible item whose area holds the touch, topmost first; null if none.
    MenuItem* itemForTouch(const Touch* touch) const;

private:
    bool canTakeTouches() const;
    void dropTracking();

    RefPtr<MenuItem> selectedItem_;
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace engine
