/*
 * Runs a button whose look is one of up to three child nodes. The image setters go through
 * replaceImage, which swaps the child held in a slot, while press, release and enable calls first
 * let MenuItem update its state. Both paths end in updateImagesVisibility, which works out from
 * scratch which child to show. The slots are plain pointers; the child list is what holds the
 * images.
 */
#include "engine/ui/MenuItemSprite.h"

#include "engine/base/Log.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new (std::nothrow) MenuItemSprite();
    if (item && item->initWithNormalSprite(normal, selected, disabled, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal) {
        log("MenuItemSprite: no normal image given; item not created");
        return false;
    }
    if (!initWithCallback(std::move(callback))) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (image == slot) return;
    // Checked before the old image is removed, so a refused node leaves the slot as it was.
    // Setting the same node again returns earlier, as it already has this item as its parent.
    if (image && image->getParent()) {
        log("MenuItemSprite: image already has a parent; ignored");
        return;
    }
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) return;  // an item always has a normal picture
    replaceImage(normal_, image);
    setContentSize(normal_->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selectedImage_, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_;
    // Disabled outranks pressed, and the pressed picture also needs enabled_: an item that is
    // pressed but disabled, with no disabled image, shows the normal one.
    if (!enabled_ && disabled_) shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_) shown = selectedImage_;
    for (Node* image : {normal_, selectedImage_, disabled_}) {
        if (image) image->setVisible(image == shown);
    }
}

}  // namespace engine
