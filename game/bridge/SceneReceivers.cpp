/*
 * Turns a host message into changes of game state for one scene. The level and map entry points
 * share one path: readIncoming checks the body, then the message kind selects a log-in, a store
 * notice, a credit or new products. What only the scene can do goes through the hooks, while item
 * counts kept in UserDefault are written by creditHeldItem. The splash entry point only logs.
 */
#include "game/bridge/SceneReceivers.h"

#include <limits>

#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "game/app/StoredKeys.h"
#include "game/bridge/IncomingMessage.h"
#include "game/app/Globals.h"
#include "game/bridge/ProductItem.h"
#include "game/bridge/ShopStore.h"

namespace bridge {

namespace {

enum class Scene { Level, Map };

void logIn(const IncomingMessage& m, Scene scene, const SceneHooks& hooks) {
    // Another Facebook user on this device needs a game-server id of its own.
    if (scene == Scene::Map && !facebookID.empty() && facebookID != m.id) gameID.clear();
    // Assigned only after the comparison above, which needs the previous user's id. A first
    // log-in, with facebookID still empty, keeps gameID.
    facebookID = m.id;
    accessToken = m.accessToken;
    name = m.name;
    auto* store = engine::UserDefault::getInstance();
    store->setStringForKey(keys::NAME, name);
    store->setStringForKey(keys::USER_FACEBOOK, facebookID);
    if (hooks.loggedIn) hooks.loggedIn();
    if (scene == Scene::Map && hooks.checkPostedScore) hooks.checkPostedScore();
}

void credit(const std::string& id, Scene scene, const SceneHooks& hooks) {
    const int n = products::AMOUNT;
    if (id == products::HAMMER) {
        if (scene == Scene::Level && hooks.addHammers) hooks.addHammers(n);
        else creditStoredItem(keys::ITEM_HAMMER, n);
    } else if (id == products::MOVE) {
        if (scene == Scene::Level && hooks.addMoves) hooks.addMoves(n);
        else creditStoredItem(keys::ITEM_ADD_MOVE, n);
    } else if (id == products::LIFE) {
        if (hooks.addLives) hooks.addLives(n);
        else engine::log("bridge: a bought life product found no lives handler");
    } else {
        engine::log("bridge: bought product is not sold here; nothing credited");
    }
}

void receive(const std::string& body, ShopStore* store, Scene scene, const SceneHooks& hooks) {
    const char* who = scene == Scene::Level ? "GameScene" : "MapScene";
    IncomingMessage m;
    if (!readIncoming(body, who, m)) return;
    // Only the first letter is logged: 'l' stands for both login_facebook and loading_shop, 'b'
    // for both purchase answers.
    if (scene == Scene::Map) engine::log("MapScene: message %c", m.action[0]);
    switch (m.kind) {
        case IncomingMessage::Kind::LoginFacebook:
            logIn(m, scene, hooks);
            break;
        case IncomingMessage::Kind::BuyFail:
            if (store) store->buyFail();
            break;
        case IncomingMessage::Kind::BuyItem:
            if (store) store->buyDone();
            credit(m.id, scene, hooks);
            break;
        case IncomingMessage::Kind::LoadingShop:
            // The products must be in listProduct before initProducts runs, because it looks them
            // up there and not in the message.
            for (const auto& p : m.products) listProduct.push_back(ProductItem::create(p.name, p.id, p.price));
            if (store && store->isShowing()) store->initProducts();
            break;
    }
}

}  // namespace

// Compares by subtraction because held + n could overflow, which is undefined for int. With n = 5
// the limit is 2147483642: held = 2147483645 stores 2147483647, while held = 2 stores 7. n must
// not be negative, or the subtraction itself could overflow.
int creditHeldItem(const char* key, int held, int n) {
    // A stored count is not validated anywhere; near the top of the range it stays there.
    int count = held > std::numeric_limits<int>::max() - n ? std::numeric_limits<int>::max() : held + n;
    engine::UserDefault::getInstance()->setIntegerForKey(key, count);
    return count;
}

int creditStoredItem(const char* key, int n) {
    return creditHeldItem(key, engine::UserDefault::getInstance()->getIntegerForKey(key, keys::DEFAULT_ITEM), n);
}

void receiveInLevelScene(const std::string& body, ShopStore* store, const SceneHooks& hooks) {
    receive(body, store, Scene::Level, hooks);
}

void receiveInMapScene(const std::string& body, ShopStore* store, const SceneHooks& hooks) {
    receive(body, store, Scene::Map, hooks);
}

void receiveInSplashScene(const std::string& body) {
    if (!body.empty()) engine::log("SPlash Screen");
}

}  // namespace bridge
