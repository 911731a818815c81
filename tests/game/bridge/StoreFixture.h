// A scene that receives bridge messages the way the level scene does and opens the store
// the way its openers do, over a plain store frame: the panel picture centred on the
// visible area. The store popup's own frame (slides, close button) is not needed to test
// what the store and the handlers do with products and purchases.
#pragma once
#include <string>

#include "engine/bridge/NativeBridge.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VisibleRect.h"
#include "game/app/GamePopup.h"
#include "game/app/Globals.h"
#include "game/bridge/SceneReceivers.h"
#include "game/bridge/ShopStore.h"

namespace storetest {

class StoreFrame : public GamePopup {
public:
    static StoreFrame* create() { return engine::createAutoreleased<StoreFrame>(); }
    bool init() override {
        if (!GamePopup::init()) return false;
        panel = engine::Sprite::create("shop/mons_shop.png");
        if (!panel) return false;
        panel->setPosition(engine::VisibleRect::center());
        addChild(panel);
        return true;
    }
    engine::Sprite* panel = nullptr;
    ShopStore store;
};

// Counts what the level scene's item bar and lives would hold.
class StoreScene : public engine::Layer {
public:
    static StoreScene* create() { return engine::createAutoreleased<StoreScene>(); }
    static engine::Scene* scene(StoreScene** layer = nullptr) {
        engine::Scene* s = engine::Scene::create();
        StoreScene* l = create();
        s->addChild(l);
        if (layer) *layer = l;
        return s;
    }

    void onEnter() override {
        engine::NativeBridge::getInstance()->addCallback(
            group, "ReceiveSelector", [this](const std::string& body) { ReceiveSelector(body); },
            static_cast<engine::Ref*>(static_cast<engine::Node*>(this)));
        Layer::onEnter();
    }
    void onExit() override {
        engine::NativeBridge::getInstance()->removeGroup(group);
        Layer::onExit();
    }

    void ReceiveSelector(const std::string& body) {
        bridge::SceneHooks hooks;
        hooks.addHammers = [this](int n) { hammers += n; };
        hooks.addMoves = [this](int n) { moves += n; };
        hooks.addLives = [this](int n) { lives += n; };
        hooks.loggedIn = [this] { ++logIns; };
        hooks.checkPostedScore = [this] { ++scoreChecks; };
        StoreFrame* open = shopPopup.get();
        ShopStore* store = open ? &open->store : nullptr;
        if (onMap) bridge::receiveInMapScene(body, store, hooks);
        else bridge::receiveInLevelScene(body, store, hooks);
        ++received;
    }

    // The openers' order: create, keep, add with z-order 40, show, frame, fill.
    StoreFrame* openShop() {
        StoreFrame* popup = StoreFrame::create();
        shopPopup = engine::WeakRef<StoreFrame>(popup);
        addChild(popup, 40);
        popup->show(this);
        popup->store.initShopData(popup, popup->panel);
        return popup;
    }

    std::string group = "GameScene";
    bool onMap = false;
    engine::WeakRef<StoreFrame> shopPopup;
    int hammers = 0, moves = 0, lives = 0, logIns = 0, scoreChecks = 0, received = 0;
};

}  // namespace storetest
