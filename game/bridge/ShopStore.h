// The store popup's products and purchases: the half of `ShopPopup` that talks to the
// app's host part. `ShopPopup` (its panel, close button and slides) holds one `ShopStore`
// as its member `store`, and its operations of the same names call these:
//   initShopData()  -> store.initShopData(this, panel)
//   initProducts(), buyDone(), buyFail(), hiddenPreLoading()  -> the same on store
//   getProduct(id)  -> ShopStore::getProduct(id);  buyItem(sender) -> store.buyItem(sender)
// A ShopPopup used only as a frame (the level and lives popups) never runs initShopData,
// so the message handlers' initProducts() builds nothing on it.
//
// What to watch for: the store remembers its popup, panel and busy notice through weak
// references, so a handler reaching a store whose popup has closed does nothing to it. The
// busy notice takes one answer: a second "buy_item" or "buy_fail" for the same purchase
// still credits (the handlers do that) but does not restart the notice.
#pragma once
#include <string>

#include "engine/base/Ref.h"

namespace engine {
class Node;
}
class GamePopup;
class ProductItem;

class ShopStore {
public:
    static constexpr int TAG_SPINNER = 99;
    static constexpr int TAG_HAMMER = 1, TAG_MOVE = 2, TAG_LIFE = 3;

    // Fills `panel` with the product buttons, or asks the host for the products and puts
    // the waiting spinner up.
    void initShopData(GamePopup* popup, engine::Node* panel);
    // The three product buttons, built only while the popup is showing.
    void initProducts();
    // The first product of listProduct with this id, or null.
    static ProductItem* getProduct(const std::string& id);
    // The product buttons' action: the busy notice, then the purchase request.
    void buyItem(engine::Ref* sender);
    void buyDone();
    void buyFail();
    void hiddenPreLoading();

    // The popup has asked for products here and is still showing.
    bool isShowing() const;
    GamePopup* busyPopup() const { return busy_.get(); }

private:
    void showAnswer(const char* text);

    engine::WeakRef<GamePopup> popup_;
    engine::WeakRef<engine::Node> panel_;
    engine::WeakRef<GamePopup> busy_;
    bool answered_ = false;
};
