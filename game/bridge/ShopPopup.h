// The store popup: a modal GamePopup whose panel ("shop/mons_shop.png") drops in from above
// the screen with an elastic ease and leaves upwards before the popup closes. As the store
// it asks the app's host part for the product list when none has arrived yet (spinner),
// shows one button per product, and buys behind a busy notice ("Buying ...", then "Buy
// success!" or "Buy fail!"). The level popup and the lives popup use only its frame
// (panel, close button, slides): they never run initShopData, so a product list or a
// purchase answer arriving while they are up builds nothing on them.
//
// Watch out: hidden() only starts the slide-out; the popup is removed by close() a second
// later, so owners hold it through a WeakRef. The product and purchase work is `store`'s
// (ShopStore.h): it holds the panel and the notice weakly.
#pragma once

#include "game/app/GamePopup.h"
#include "game/bridge/ShopStore.h"

namespace engine {
class Sprite;
}
class ProductItem;

class ShopPopup : public GamePopup {
public:
    static ShopPopup* create() { return engine::createAutoreleased<ShopPopup>(); }
    bool init() override;
    // Builds the panel with its close button and slides it in.
    virtual void initHUD();
    // The product buttons, or the "loading_shop" request and the spinner while the
    // product list is empty.
    void initShopData();
    // The three product buttons from listProduct (only while showing).
    void initProducts();
    static ProductItem* getProduct(const std::string& id) { return ShopStore::getProduct(id); }
    // The product buttons' action.
    void buyItem(engine::Ref* sender);
    void buyDone();
    void buyFail();
    void hiddenPreLoading();
    void hidden(engine::Ref* sender) override;
    // The end of the slide-out: resume the scene below and remove the popup.
    void close();
    // The close button's action (always this class's slide-out).
    void closeShop(engine::Ref* sender);

    // The busy notice while a purchase is under way, else null.
    GamePopup* busyPopup() const { return store.busyPopup(); }

    engine::Sprite* panel = nullptr;
    ShopStore store;
};
