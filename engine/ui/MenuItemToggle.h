// A switch made of several items: it shows one of them, and each activation moves on to the
// next (wrapping around) before the callback runs, so the callback reads the new index.
//
// Watch for: only the shown sub-item is a child; the others are kept (retained) aside.
// Their own callbacks never run — the toggle's does.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/ui/MenuItem.h"

namespace engine {

class MenuItemToggle : public MenuItem {
public:
    // Null entries are skipped; fails without at least one item.
    static MenuItemToggle* create(Callback callback, std::initializer_list<MenuItem*> items);
    bool initWithItems(Callback callback, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    // Out-of-range indexes are ignored.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return selectedIndex_; }
    MenuItem* selectedItem() const;
    size_t getSubItemCount() const { return items_.size(); }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

private:
    std::vector<RefPtr<MenuItem>> items_;
    unsigned selectedIndex_ = 0;
    Node* shown_ = nullptr;
};

}  // namespace engine
