// Layout numbers are design points inside the store's panel ("shop/mons_shop.png", 600 wide).
#include "game/bridge/ShopStore.h"

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/VisibleRect.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/app/GamePopup.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/ProductItem.h"
#include "game/level/GameEvents.h"

using namespace engine;

namespace {

// Each step turns by 60 degrees in 0.2 s, so a full turn takes 1.2 s. If the picture is missing,
// an empty sprite takes its place, so the calls below still have a node to work on.
Sprite* spinner(float scale) {
    Sprite* s = Sprite::create("game_ui/loading.png");
    if (!s) s = Sprite::create();
    s->setPosition(300, 300);
    s->setScale(scale);
    s->runAction(RepeatForever::create(RotateBy::create(0.2f, -60)));
    return s;
}

// The notice's picture: "popup.png" at half size, centred on the visible area.
Sprite* noticeBoard() {
    Sprite* board = Sprite::create("popup.png");
    if (!board) board = Sprite::create();
    board->setScale(0.5f);
    board->setPosition(VisibleRect::center());
    return board;
}

LabelTTF* noticeText(const char* text, Vec2 at) {
    LabelTTF* label = LabelTTF::create(text, "qua.ttf", 50);
    label->setColor(Color3B{0, 0, 0});
    label->setPosition(at);
    return label;
}

// Builds one row of the store, or null when the box picture gives no button; initProducts skips a
// null. The tag is what buyItem later uses to tell which product was tapped. Picture and texts are
// children of the button, so their positions are relative to it and only y differs between rows.
MenuItemImage* productButton(ProductItem* product, int tag, const char* icon, float y, MenuItem::Callback action) {
    MenuItemImage* button = MenuItemImage::create("shop/box.png", "shop/box_hver.png", std::move(action));
    if (!button) return nullptr;
    button->setTag(tag);
    button->setPosition(300, y);
    if (Sprite* picture = Sprite::create(icon)) {
        picture->setPosition(71, 85);
        button->addChild(picture);
    }
    LabelTTF* title = LabelTTF::create(product->name, "qua.ttf", 40);
    title->setColor(Color3B{255, 228, 1});
    title->setPosition(300, 109);
    button->addChild(title);
    LabelTTF* price = LabelTTF::create(product->price, "qua.ttf", 40);
    price->setPosition(297, 39);
    button->addChild(price);
    return button;
}

}  // namespace

// Both references are set first because initProducts reads them. With an empty list the buttons
// come later, when the scene's handler receives "loading_shop" and calls initProducts.
void ShopStore::initShopData(GamePopup* popup, Node* panel) {
    popup_ = WeakRef<GamePopup>(popup);
    panel_ = WeakRef<Node>(panel);
    if (!listProduct.empty()) {
        initProducts();
        return;
    }
    bridge::loadingShop();
    if (panel) panel->addChild(spinner(1), 0, TAG_SPINNER);
}

// Also false before initShopData has run, since popup_ is then still empty.
bool ShopStore::isShowing() const {
    GamePopup* popup = popup_.get();
    return popup && popup->showing;
}

void ShopStore::initProducts() {
    Node* panel = panel_.get();
    if (!isShowing() || !panel) return;
    panel->removeChildByTag(TAG_SPINNER);
    ProductItem* hammer = getProduct(products::HAMMER);
    ProductItem* life = getProduct(products::LIFE);
    ProductItem* move = getProduct(products::MOVE);
    // All or nothing: one missing product means no menu at all, so the code below can use the
    // three pointers unchecked.
    if (!hammer || !life || !move) {
        log("store: the product list lacks one of the three products; no buttons");
        return;
    }
    auto action = [this](Ref* sender) { buyItem(sender); };
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    // The rows are 170 points apart, from hammer at 470 to life at 130.
    for (MenuItemImage* b : {productButton(hammer, TAG_HAMMER, "shop/hummer.png", 470, action),
                             productButton(move, TAG_MOVE, "shop/clock.png", 300, action),
                             productButton(life, TAG_LIFE, "shop/heart.png", 130, action)}) {
        if (b) menu->addChild(b);
    }
    panel->addChild(menu, 1);
}

ProductItem* ShopStore::getProduct(const std::string& id) {
    for (const RefPtr<ProductItem>& p : listProduct)
        if (p->id == id) return p.get();
    return nullptr;
}

// Goes from the button's tag to a product id and from there to the listed product. A sender that
// is no node, an unknown tag or an unlisted product ends the call before any notice or request is
// made.
void ShopStore::buyItem(Ref* sender) {
    GamePopup* popup = popup_.get();
    auto* button = dynamic_cast<Node*>(sender);
    if (!popup || !button) return;
    const char* id = button->getTag() == TAG_HAMMER ? products::HAMMER
                     : button->getTag() == TAG_MOVE ? products::MOVE
                     : button->getTag() == TAG_LIFE ? products::LIFE
                                                    : nullptr;
    ProductItem* product = id ? getProduct(id) : nullptr;
    if (!product) return;
    std::string text = bridge::buyItemText(product->id);

    GamePopup* busy = GamePopup::create();
    busy->setColor(Color3B{0, 0, 0});
    busy->setOpacity(130);
    Sprite* board = noticeBoard();
    board->addChild(spinner(2), 0, TAG_SPINNER);
    board->addChild(noticeText("Buying ...", Vec2(300, 450)), 99);
    busy->addChild(board);
    // The notice is registered and answered_ cleared before the request leaves, so showAnswer
    // finds both ready however soon the answer comes.
    busy_ = WeakRef<GamePopup>(busy);
    answered_ = false;
    popup->addChild(busy, 1);
    busy->show(popup);
    GameEvents::report("popup", "buying");

    bridge::sendAction(text);
}

void ShopStore::buyDone() { showAnswer("Buy success!"); }
void ShopStore::buyFail() { showAnswer("Buy fail!"); }

// Swaps the notice's content for the result, holds it for 1 s, fades it for 1 s and then hides it.
// Without a live notice, or once an answer has been shown, it does nothing.
void ShopStore::showAnswer(const char* text) {
    GamePopup* busy = busy_.get();
    if (!busy || answered_) return;
    answered_ = true;
    // Drops the old board together with its spinner and "Buying ..." text.
    busy->removeAllChildren();
    Sprite* board = noticeBoard();
    board->addChild(noticeText(text, Vec2(300, 300)), 99);
    busy->addChild(board);
    // The callback holds copies of the weak references and touches `this` only after owner proves
    // the popup alive.
    busy->runAction(Sequence::create(
        {DelayTime::create(1), FadeTo::create(1, 0), CallFunc::create([this, owner = popup_, notice = busy_] {
             // The store lives inside its popup: once that is gone only the notice is left.
             if (owner.get()) hiddenPreLoading();
             else if (GamePopup* b = notice.get()) b->hidden(nullptr);
         })}));
}

// Clearing busy_ makes busyPopup() answer null, and a later answer finds no notice to change.
void ShopStore::hiddenPreLoading() {
    if (GamePopup* busy = busy_.get()) busy->hidden(nullptr);
    busy_.reset();
}
