// The sliding board popup: a modal GamePopup whose panel ("shop/mons_shop.png") drops in
// from above the screen with an elastic ease and leaves upwards before the popup closes.
// The store is built on it, and so are the level popup and the lives popup (which only
// use the frame: panel, close button, slide in and out).
//
// Watch out: hidden() only starts the slide-out; the popup is removed by close() a second
// later, so owners hold it through a WeakRef.
#pragma once

#include "game/app/GamePopup.h"

namespace engine {
class Sprite;
}

class ShopPopup : public GamePopup {
public:
    static ShopPopup* create() { return engine::createAutoreleased<ShopPopup>(); }
    bool init() override;
    // Builds the panel with its close button and slides it in.
    virtual void initHUD();
    void hidden(engine::Ref* sender) override;
    // The end of the slide-out: resume the scene below and remove the popup.
    void close();
    // The close button's action (always this class's slide-out).
    void closeShop(engine::Ref* sender);

    engine::Sprite* panel = nullptr;
    GamePopup* busyPopup = nullptr;
};
