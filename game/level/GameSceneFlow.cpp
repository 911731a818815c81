// The level scene's life: construction behind the loading layer, the first build, the
// in-place rebuild for the next level or a replay, and entering and leaving the stage.
//
// Watch out: the board stays frozen after every build (one setLockUpdate) until the mission
// popup is dismissed; restart keeps the tile properties of the first build and shows no
// loading layer.
#include "engine/action/ActionFade.h"
#include "engine/action/ActionNodeInstant.h"
#include "engine/action/ActionTimeline.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/io/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/VisibleRect.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "game/app/GamePopup.h"
#include "game/app/Globals.h"
#include "game/app/LoadingLayer.h"
#include "game/app/MusicManager.h"
#include "game/app/StoredKeys.h"
#include "game/board/GameScene.h"
#include "game/bridge/SceneReceivers.h"
#include "game/bridge/ShopPopup.h"
#include "game/level/ItemBoard.h"
#include "game/map/MapLayer.h"
#include "game/map/Progress.h"

using namespace engine;

Scene* GameScene::scene() {
    Scene* s = Scene::create();
    if (GameScene* layer = GameScene::create()) s->addChild(layer);
    return s;
}

Scene* GameScene::sceneForLevel(int level, const std::string& levelFile, const std::string& tilesFile) {
    currentLevelIndex = level;
    game::levelFileOverride = levelFile;
    game::tilePropertiesOverride = tilesFile;
    return scene();
}

GameScene::~GameScene() = default;

// ---- read access for tools ----

const std::string& GameScene::gameType() const {
    static const std::string none;
    return gameData ? gameData->gameType : none;
}

const std::vector<RefPtr<GameJewel>>& GameScene::goals() const {
    static const std::vector<RefPtr<GameJewel>> none;
    return gameData ? gameData->jewelGoals : none;
}

TMXLayer* GameScene::getLayer(const std::string& name) const {
    if (!gameData || !gameData->tileMap) return nullptr;
    // Overlay layers move from the map to the board layer at set-up; the scene keeps them.
    if (name == "ice") return board.iceLayer;
    if (name == "rope") return board.ropeLayer;
    if (name == "balloon") return board.balloonLayer;
    return gameData->tileMap->getLayer(name);
}

bool GameScene::isMissionOpen() const {
    GamePopup* popup = hud.resultPopup.get();
    return intro.introPending && popup && popup->showing;
}

bool GameScene::dismissMission() {
    if (!isMissionOpen()) return false;
    endHint();
    return true;
}

bool GameScene::isSettled() const {
    if (cycle.lockCount != 0 || hasPush()) return false;
    if (status.isOver()) return true;
    return !cycle.boardMoving && !hasCollectAllJewel();  // the flag first: it spares the scan
}

double GameScene::swapReadyIn() const {
    int64_t now = Clock::microseconds() / 1000;
    int64_t since = now - cycle.lastSwapTime;
    if (since < 0) since = -since;
    return since >= 1000 ? 0.0 : (1000 - since) / 1000.0;
}

bool GameScene::init() {
    auto* store = UserDefault::getInstance();
    store->setBoolForKey(keys::NO_LIFE, false);
    store->setBoolForKey(keys::ON_PAUSE, false);
    if (!Layer::init()) return false;
    intro.helpShowing = false;
    setKeypadEnabled(true);
    loadingResource();
    return true;
}

void GameScene::loadingResource() {
    LoadingLayer* loading = LoadingLayer::create();
    addChild(loading, Z_LOADING, TAG_LOADING);
    loading->setListener(this);
    loading->loadingStart(preloadList());
}

void GameScene::onLoadSuccess() {
    MusicManager::sharedEngine()->playBackgroundMusic("bgm_music2.mp3", true);
    initStaticValue();
    loadResource();
    if (!loadPropertiesMap()) return;
    if (!buildLevel()) return;
    Rect visible = VisibleRect::getVisibleRect();
    LayerColor* black = LayerColor::create(Color4B{0, 0, 0, 255}, visible.size.width, visible.size.height);
    addChild(black, Z_FADE_IN);
    black->runAction(Sequence::create({FadeOut::create(1.0f), RemoveSelf::create()}));
}

bool GameScene::buildLevel() {
    if (!loadLevel()) {
        log("level %d: not built", currentLevelIndex);
        return false;
    }
    initHUD();
    initLevel();
    preloadLevelEndPictures();
    setLockUpdate();
    intro.introPending = true;
    levelBuilt = true;
    return true;
}

void GameScene::restart() {
    unscheduleUpdate();
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 9; ++r)
            if (Jewel* j = board.jewelGrid[c][r]) j->removeFromParent();
    // Delayed work of the old board may run on this layer itself (the reshuffle's late
    // release of the busy counter); left running it would release the new board while the
    // mission popup is still up.
    stopAllActions();
    clearActionAndScheduleNode(this);
    removeAllChildren();
    gameData = nullptr;
    levelBuilt = false;
    initStaticValue();
    if (!loadLevel()) {
        log("level %d: not rebuilt", currentLevelIndex);
        return;
    }
    loadResource();
    initHUD();
    initLevel();
    preloadLevelEndPictures();
    setLockUpdate();
    intro.introPending = true;
    levelBuilt = true;
}

void GameScene::ReceiveSelector(const std::string& body) {
    ShopPopup* open = hud.shopPopup.get();
    ShopStore* store = open && open->showing ? &open->store : nullptr;
    bridge::SceneHooks hooks;
    // Bought items go onto the bar, which shows and stores them; without a bar (the scene
    // is between builds) the stored counts take them.
    hooks.addHammers = [this](int n) {
        if (!hud.itemBoard) return void(bridge::creditStoredItem(keys::ITEM_HAMMER, n));
        hud.itemBoard->hammerCount = bridge::creditHeldItem(keys::ITEM_HAMMER, hud.itemBoard->hammerCount, n);
        hud.itemBoard->showCounts();
    };
    hooks.addMoves = [this](int n) {
        if (!hud.itemBoard) return void(bridge::creditStoredItem(keys::ITEM_ADD_MOVE, n));
        hud.itemBoard->extraCount = bridge::creditHeldItem(keys::ITEM_ADD_MOVE, hud.itemBoard->extraCount, n);
        hud.itemBoard->showCounts();
    };
    hooks.addLives = [](int) { purchaseLivesInLevel(); };
    hooks.loggedIn = [] {
        MapSocial& social = mapSocial();
        if (social.registerID) social.registerID();
        if (social.getAppRequest) social.getAppRequest();
        if (social.loadFriends) social.loadFriends();
    };
    bridge::receiveInLevelScene(body, store, hooks);
}

void GameScene::onEnter() {
    NativeBridge::getInstance()->addCallback(
        "GameScene", "ReceiveSelector", [this](const std::string& body) { ReceiveSelector(body); },
        static_cast<Ref*>(static_cast<Node*>(this)));
    Layer::onEnter();
}

void GameScene::onExit() {
    NativeBridge::getInstance()->removeGroup("GameScene");
    TextureCache::getInstance()->removeUnusedTextures();
    Layer::onExit();
}
