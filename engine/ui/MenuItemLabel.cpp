/*
 * Makes a button of a given node: a press enlarges the whole item, and disabling recolours the
 * label. Both are undone from saved values, unpressedScale_ and enabledColor_, so each must be
 * saved only while the item is in its normal state.
 */
#include "engine/ui/MenuItemLabel.h"

#include "engine/base/Log.h"

namespace engine {

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
    auto* item = new (std::nothrow) MenuItemLabel();
    if (item && item->initWithLabel(label, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemLabel::initWithLabel(Node* label, Callback callback) {
    if (!label) {
        log("MenuItemLabel: no label given; item not created");
        return false;
    }
    if (!initWithCallback(std::move(callback))) return false;
    setCascadeOpacityEnabled(true);
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (!label) return;
    if (label != label_) {
        if (label->getParent()) {
            // A refused label leaves the old one and the content size untouched.
            log("MenuItemLabel: label already has a parent; ignored");
            return;
        }
        if (label_) removeChild(label_, true);
        label_ = label;
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(0, 0);
        addChild(label);
        enabledColor_ = label->getColor();
        if (!enabled_) label->setColor(disabledColor_);
    }
    // Also reached when the same label is passed again, which updates the touch area after its
    // size changed.
    setContentSize(label->getContentSize());
}

void MenuItemLabel::selected() {
    // Without the zoomed_ test, a second call would save the enlarged scale as the normal one.
    if (enabled_ && !zoomed_) {
        unpressedScale_ = getScale();
        setScale(unpressedScale_ * kPressedZoom);
        zoomed_ = true;
    }
    MenuItem::selected();
}

void MenuItemLabel::unselected() {
    if (zoomed_) setScale(unpressedScale_);
    zoomed_ = false;
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool on) {
    // Acts only on a real change: disabling twice would otherwise save disabledColor_ as the
    // enabled colour.
    if (on != enabled_ && label_) {
        if (on) {
            label_->setColor(enabledColor_);
        } else {
            enabledColor_ = label_->getColor();
            label_->setColor(disabledColor_);
        }
    }
    MenuItem::setEnabled(on);
}

}  // namespace engine
