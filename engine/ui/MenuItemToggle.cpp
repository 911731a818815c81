/*
 * Cycles through a list of menu items while keeping just one of them in the scene as a child.
 * setSelectedIndex does the swap both for the first display and for later activations, and the
 * toggle takes on the size of the item shown. Presses are passed to that item alone, whereas
 * enabling reaches the whole list.
 */
#include "engine/ui/MenuItemToggle.h"

#include "engine/base/Log.h"

namespace engine {

MenuItemToggle* MenuItemToggle::create(Callback callback, std::initializer_list<MenuItem*> items) {
    auto* t = new (std::nothrow) MenuItemToggle();
    if (t && t->initWithItems(std::move(callback), std::vector<MenuItem*>(items))) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool MenuItemToggle::initWithItems(Callback callback, const std::vector<MenuItem*>& items) {
    if (!initWithCallback(std::move(callback))) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (MenuItem* item : items) addSubItem(item);
    if (items_.empty()) {
        log("MenuItemToggle: no items given; toggle not created");
        return false;
    }
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (item) items_.emplace_back(item);
}

MenuItem* MenuItemToggle::selectedItem() const {
    return selectedIndex_ < items_.size() ? items_[selectedIndex_].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= items_.size()) return;
    // Taken out without cleanup because it may be shown again; items_ keeps it alive meanwhile.
    if (shown_) removeChild(shown_, false);
    selectedIndex_ = index;
    MenuItem* item = items_[index].get();
    shown_ = item;
    addChild(item);
    Size s = item->getContentSize();
    setContentSize(s);
    item->setPosition(s.width / 2, s.height / 2);
}

void MenuItemToggle::activate() {
    // With three items, index 2 moves to (2 + 1) % 3 = 0. A disabled toggle keeps its index.
    if (enabled_) setSelectedIndex((selectedIndex_ + 1) % static_cast<unsigned>(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = selectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = selectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    // Hidden items are set too, so the next one shown matches the toggle's state.
    for (auto& item : items_) item->setEnabled(on);
}

}  // namespace engine
