// A button drawn by up to three nodes (usually sprites): normal, pressed and disabled. Only
// one shows at a time; a missing pressed or disabled image falls back to the normal one.
// The item takes the normal image's content size, so layouts read the picture's size.
//
// Watch for: the images are children placed at the item's origin with anchor (0, 0);
// opacity and colour set on the item cascade to them (fading a button fades its pictures).
#pragma once

#include "engine/ui/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback = {});
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback = {});
    // Null normal image: fails (create returns null).
    virtual bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback);

    // Each setter replaces (and cleans up) the previous image. Null removes a pressed or
    // disabled image and is ignored for the normal one, which an item always has.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

private:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace engine
