// What each scene does with a message from the app's host part. The scenes' ReceiveSelector
// handlers call these with the body the engine's bridge delivered and with their store (null
// when none is open); what only the scene can do (its item bar, its lives, the online
// client's start-up) comes in through the hooks.
//
// Every body is checked first (IncomingMessage.h): a refused one changes nothing. A
// "buy_item" credits whether or not a store is open (a purchase may be delivered late), and
// each delivered message credits once: the bridge runs it in one handler, once.
#pragma once
#include <functional>
#include <string>

class ShopStore;

namespace bridge {

struct SceneHooks {
    // Add n to the item bar's hammer / extra-limit count, store it and show it (level
    // scene). Empty: the stored count (1 when never stored) is raised instead, as on the map.
    std::function<void(int n)> addHammers;
    std::function<void(int n)> addMoves;
    // Add n lives by the scene's lives rule (the level scene's purchase with its ceiling of
    // 10, MapLayer::addLife on the map). Required: without it a bought life is logged as lost.
    std::function<void(int n)> addLives;
    // After the log-in values are set and stored: registerID, getAppRequest, loadFriends.
    std::function<void()> loggedIn;
    // The map only, after loggedIn: checkPostedScore.
    std::function<void()> checkPostedScore;
};

// GameScene::ReceiveSelector.
void receiveInLevelScene(const std::string& body, ShopStore* store, const SceneHooks& hooks);
// MapLayer::ReceiveSelector: like the level scene, but a log-in by another Facebook user
// clears gameID, and hammers and moves are always credited in the store only.
void receiveInMapScene(const std::string& body, ShopStore* store, const SceneHooks& hooks);
// SplashScene::ReceiveSelector: consumed without effect.
void receiveInSplashScene(const std::string& body);

// The stored count under `key` (1 when never stored) plus n; answers the new count.
int creditStoredItem(const char* key, int n);
// `held` (the count an item bar shows) plus n, stored under `key`; answers the new count.
// The level scene's hammer and move hooks: count = creditHeldItem(key, count, n), then
// show the count.
int creditHeldItem(const char* key, int held, int n);

}  // namespace bridge
