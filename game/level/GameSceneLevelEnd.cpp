// The end of a level: the bonus that turns the moves (or tens of seconds) left into special
// jewels, the victory, last-chance and game-over popups, and what their buttons do with
// lives, the level number and the native bridge.
//
// Watch out: the bonus stars hold the board busy counter while they fly, so the status test
// after the bonus only runs once the last star has landed; the popups are transparent (the
// board stays visible behind them) but still swallow every touch outside their buttons.
#include <cstdio>

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/app/GamePopup.h"
#include "game/app/Globals.h"
#include "game/app/StoredKeys.h"
#include "game/board/GameScene.h"
#include "game/bridge/BridgeMessages.h"
#include "game/map/MapLayer.h"
#include "game/map/Progress.h"

using namespace engine;

namespace {

const Color3B kPopupText{100, 0, 0};

// Where the home buttons lead.
Scene* homeScene() { return MapLayer::scene(); }

bool levelExists(int level) {
    if (!game::levelFileOverride.empty()) return true;  // one file stands for every level
    char file[64];
    std::snprintf(file, sizeof file, "map/map-%d.tmx", level);
    return FileUtils::getInstance()->isFileExist(file);
}

void showNumber(LabelAtlas* label, int value) {
    if (!label) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    label->setString(text);
}

// The mascot in the top-right corner: it grows in from five times its size while fading in.
void addMascot(GamePopup* popup, const char* file, Size size) {
    Sprite* mascot = Sprite::create(file);
    if (!mascot) return;
    mascot->setPosition(Vec2(size.width - 40, size.height - 40));
    mascot->setOpacity(0);
    mascot->setScale(5.0f);
    mascot->runAction(Sequence::create({DelayTime::create(0.5f), ScaleTo::create(0.5f, 1.0f)}));
    mascot->runAction(Sequence::create({DelayTime::create(0.5f), FadeIn::create(0.5f)}));
    popup->addChild(mascot);
}

// The size of a button's picture (zero when it is missing).
Size pictureSize(const char* file) {
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    return tex ? tex->getContentSize() : Size();
}

// A button placed by its bottom-left corner, as the level-end layouts measure them.
PopupButton cornerButton(const char* up, const char* down, Vec2 corner, MenuItem::Callback action) {
    Size size = pictureSize(up);
    return PopupButton{up, down, Vec2(corner.x + size.width / 2, corner.y + size.height / 2), std::move(action)};
}

}  // namespace

// ---- the bonus ----

void GameScene::initWin() {
    if (hasCollectAllJewel() || clearAndRunEffectJewel()) return;
    addTextCenterEffect("bonus.png");
    status.gameStatus = GameStatus::Bonus;
    const bool timed = isGameCountTime(gameData->type);
    int n = timed ? status.limitLeft / 10 : status.limitLeft;
    std::vector<std::pair<int, int>> candidates;
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r)
            if (isJewel(c, r) && board.jewelGrid[c][r]->style == PieceStyle::Plain) candidates.emplace_back(c, r);
    log("Bonus =%d %d", n, static_cast<int>(candidates.size()));
    for (int i = 0; i < n && !candidates.empty(); ++i) {
        size_t pick = static_cast<size_t>(lrand48()) % candidates.size();
        status.bonusCells.push_back(candidates[pick]);
        candidates.erase(candidates.begin() + static_cast<long>(pick));
    }
    Texture2D* starPicture = TextureCache::getInstance()->textureForKey("imgHighscoreStarGold.png");
    Vec2 from = hud.limitLabel ? board.boardLayer->convertToNodeSpace(hud.limitLabel->convertToWorldSpace(Vec2(0, 0))) : Vec2();
    for (size_t k = 0; k < status.bonusCells.size(); ++k) {
        Sprite* star = starPicture ? Sprite::createWithTexture(starPicture) : Sprite::create();
        star->setPosition(from);
        board.boardLayer->addChild(star, 40);
        setLockUpdate();
        auto [c, r] = status.bonusCells[k];
        star->runAction(Sequence::create({DelayTime::create(0.2f * static_cast<float>(k + 1)),
                                          MoveTo::create(0.5f, getPosition(c, r)),
                                          CallFunc::create([this, star] {
                                              // The star goes with this step; the busy count
                                              // must still come down after it.
                                              bonusDone(star);
                                              unlockUpdate();
                                          })}));
    }
}

void GameScene::bonusDone(Node* star) {
    if (status.bonusCells.empty()) {
        if (star) removeObject(star);
        return;
    }
    auto [c, r] = status.bonusCells.front();
    if (Jewel* jewel = isJewel(c, r) ? board.jewelGrid[c][r] : nullptr) {
        static const PieceStyle styles[] = {PieceStyle::Area, PieceStyle::RowStripe, PieceStyle::ColumnStripe};
        const PieceStyle style = styles[lrand48() % 3];
        jewel->setStyle(style);
        jewel->collectState = Jewel::COLLECT_NORMAL;
        setEffectJewel(jewel, style);
        setTileIDJewel(jewel->kind, Vec2(static_cast<float>(c), static_cast<float>(r)));
        status.comboCount = 0;
        addPointTextEffect(jewel, 10);
    }
    status.bonusCells.erase(status.bonusCells.begin());
    if (status.bonusCells.empty()) {
        status.limitLeft = 0;
    } else if (status.limitLeft > 0) {
        status.limitLeft -= isGameCountTime(gameData->type) ? 10 : 1;
        if (status.limitLeft < 0) status.limitLeft = 0;
    }
    showNumber(hud.limitLabel, status.limitLeft);
    if (star) removeObject(star);
}

// ---- the result popups ----

// The level-end popups are built in the frame the level ends; their pictures are asked for
// while the level is played, so that frame does not wait on the disk.
void GameScene::preloadLevelEndPictures() {
    static const char* const kPictures[] = {
        "popup.png", "ms_cplete.png", "ms_fail.png", "btn_next.png", "btn_next_hover.png", "btn_replay.png",
        "btn_replay_hover.png", "imgHighscoreStarEmpty.png", "star_result_level.png", "mnster_a1.png",
        "mnster_b0.png", "game_ui/number.png", "shop/item_add_turn.png", "shop/play_on.png",
        "shop/play_on_hover.png", "shop/end_game.png", "shop/end_game_hover.png"};
    auto* cache = TextureCache::getInstance();
    for (const char* f : kPictures)
        if (!cache->textureForKey(f)) cache->addImageAsync(f, nullptr);
}

void GameScene::createVictoryPopup() {
    status.gameStatus = GameStatus::Finished;
    GamePopup* popup = GamePopup::createFramed("popup.png");
    popup->runAction(ScaleTo::create(0.2f, 1.0f));
    const Size size = popup->getContentSize();
    const float w = size.width, h = size.height;
    if (Sprite* title = Sprite::create("ms_cplete.png")) {
        title->setPosition(Vec2(w / 2, h - 120));
        popup->addChild(title);
    }
    const float nextX = 570 - pictureSize("btn_next.png").width - 30;
    const float replayX = nextX - pictureSize("btn_replay.png").width - 30;
    const float homeX = replayX - pictureSize("pause_up.png").width - 30;
    popup->addButtons({
        cornerButton("pause_up.png", "pause_down.png", Vec2(homeX, 30), [this](Ref* s) { backHome(s); }),
        cornerButton("btn_next.png", "btn_next_hover.png", Vec2(nextX, 30), [this](Ref* s) { onNextLevelClicked(s); }),
        cornerButton("btn_replay.png", "btn_replay_hover.png", Vec2(replayX, 30), [this](Ref* s) { onReplayClicked(s); }),
    });
    currentLevelSuccess = currentLevelIndex;

    LabelTTF* reached = popup->addTitle("Level reached:", 30, Vec2(50, 200), kPopupText);
    const float starsX = reached ? 50 + reached->getContentSize().width + 10 : 60;
    if (reached) {
        reached->setAnchorPoint(Vec2(0, 0));
        reached->setTag(100);
    }
    for (int i = 0; i < 3; ++i) {
        Sprite* empty = Sprite::create("imgHighscoreStarEmpty.png");
        if (!empty) break;
        const float starW = empty->getContentSize().width;
        empty->setAnchorPoint(Vec2(0, 0));
        empty->setPosition(Vec2(starsX + static_cast<float>(i) * (starW + 20), 200));
        popup->addChild(empty);
    }
    if (LabelTTF* scoreText = popup->addTitle("Level score: ", 30, Vec2(50, 300), kPopupText)) {
        scoreText->setAnchorPoint(Vec2(0, 0));
        char text[48];
        std::snprintf(text, sizeof text, "Level score: %d", status.score);
        scoreText->setString(text);
    }
    addMascot(popup, "mnster_a1.png", size);

    // A score equal to a threshold earns that star in the stored record (the status test
    // counts "at least"), so the popup draws it too: the player sees what was saved.
    const auto& thresholds = gameData->starScores;
    for (size_t k = 0; k < 3; ++k) {
        if (status.score < thresholds[k] || hud.resultStars[k].get()) continue;
        Sprite* gold = Sprite::create("star_result_level.png");
        if (!gold) break;
        float sw = gold->getContentSize().width, sh = gold->getContentSize().height;
        gold->setPosition(Vec2(starsX + static_cast<float>(k) * (sw + 20) + sw / 2, sh / 2 + 200));
        gold->setOpacity(0);
        gold->setScale(5.0f);
        gold->runAction(Spawn::create({ScaleTo::create(0.5f, 1.0f), FadeIn::create(0.5f)}));
        popup->addChild(gold);
        hud.resultStars[k] = gold;
    }
    hud.resultPopup = popup;
    popup->open(this, "victory");
}

void GameScene::showHelpPopupBeforeLoose() {
    status.gameStatus = GameStatus::Finished;
    GamePopup* popup = GamePopup::createFramed("popup.png");
    const Size size = popup->getContentSize();
    const float w = size.width;
    hud.lastChancePopup = popup;
    popup->open(this, "lastChance");
    MenuItemImage* item = MenuItemImage::create("shop/item_add_turn.png", "shop/item_add_turn.png",
                                                [this](Ref* s) { playon(s); });
    if (item) {
        item->setPosition(Vec2(w / 2, 400));
        item->setTag(1);
        int owned = UserDefault::getInstance()->getIntegerForKey(keys::ITEM_ADD_MOVE, keys::DEFAULT_ITEM);
        if (LabelAtlas* count = LabelAtlas::create("0", "game_ui/number.png", 28, 33, '0')) {
            showNumber(count, owned);
            count->setPosition(Vec2(60, 0));
            item->addChild(count);
        }
    }
    popup->addButtons(
        {
            cornerButton("shop/play_on.png", "shop/play_on_hover.png",
                         Vec2((w - pictureSize("shop/play_on.png").width) / 2, 130), [this](Ref* s) { playon(s); }),
            cornerButton("shop/end_game.png", "shop/end_game_hover.png",
                         Vec2((w - pictureSize("shop/end_game.png").width) / 2, 30),
                         [this](Ref* s) { createGameoverPopup(s); }),
        },
        {item});
    addMascot(popup, "mnster_b0.png", size);
    const bool timed = isGameCountTime(gameData->type);
    // Centred on the popup's own background: the scene's half width sits 20 points off it.
    popup->addTitle(timed ? "Time up! \n Use item to get more time" : "No move left! \n Use item to get more move", 35,
                    Vec2(w / 2, 300), kPopupText);
}

void GameScene::playon(Ref*) {
    if (GamePopup* p = hud.lastChancePopup.get()) p->hidden(nullptr);
    hud.lastChancePopup.reset();
    status.gameStatus = GameStatus::Playing;
    saveMe(nullptr);
}

void GameScene::createGameoverPopup(Ref*) {
    if (GamePopup* p = hud.lastChancePopup.get()) p->hidden(nullptr);
    hud.lastChancePopup.reset();
    countCountLife();
    status.gameStatus = GameStatus::GameOverShown;
    GamePopup* popup = GamePopup::createFramed("popup.png");
    const Size size = popup->getContentSize();
    const float w = size.width, h = size.height;
    if (Sprite* title = Sprite::create("ms_fail.png")) {
        title->setPosition(Vec2(w / 2, h - 120));
        popup->addChild(title);
    }
    popup->addButtons({
        cornerButton("pause_up.png", "pause_down.png", Vec2(30, 30), [this](Ref* s) { backHome(s); }),
        cornerButton("btn_replay.png", "btn_replay_hover.png", Vec2(w - pictureSize("btn_replay.png").width - 30, 30),
                     [this](Ref* s) { onReplayClicked(s); }),
    });
    popup->addTitle(isGameCountTime(gameData->type) ? "Time up!" : "No move left!", 35, Vec2(w / 2, 300), kPopupText);
    char text[48];
    std::snprintf(text, sizeof text, "Level score: %d", status.score);
    popup->addTitle(text, 30, Vec2(w / 2, 200), kPopupText);
    addMascot(popup, "mnster_b0.png", size);
    hud.resultPopup = popup;
    popup->open(this, "gameOver");
}

// ---- the buttons ----

void GameScene::onNextLevelClicked(Ref*) {
    // After the last level there is nothing to rebuild in place: an empty scene would be
    // left on screen. The player goes home instead, keeping the life.
    if (!levelExists(currentLevelIndex + 1)) {
        log("on Next level clicked: no level %d, going home", currentLevelIndex + 1);
        backHome(nullptr);
        return;
    }
    if (countLife < 1) {
        showShopPopup();
        return;
    }
    const bool wasFull = countLife == MAX_LIFE_IN_LEVEL;
    spendLifeInLevel();
    if (wasFull) log("on Next level clicked %d  %d", countLife, currentLevelIndex);
    currentLevelIndex += 1;
    slideOutAndRestart();
}

void GameScene::onReplayClicked(Ref*) {
    log("onReplayClicked");
    bridge::loadAdv();
    if (countLife < 1) {
        requestLivesPopup();
        backHome(nullptr);
        return;
    }
    spendLifeInLevel();
    slideOutAndRestart();
}

void GameScene::slideOutAndRestart() {
    if (GamePopup* p = hud.resultPopup.get()) p->hidden(nullptr);
    hud.resultPopup.reset();
    if (!board.boardLayer) {
        restart();
        return;
    }
    // The board slides off before the level is rebuilt. The rebuild runs from the frame
    // queue, not from the slide's own last step: it removes the board layer that runs it.
    WeakRef<GameScene> self(this);
    board.boardLayer->runAction(Sequence::create(
        {MoveTo::create(0.5f, Vec2(board.boardLayer->getPositionX(), 0)), CallFunc::create([self] {
             MainThreadQueue::instance().post([self] {
                 if (GameScene* g = self.get()) g->restart();
             });
         })}));
}

void GameScene::backHome(Ref*) {
    stopAllActions();
    clearActionAndScheduleNode(this);
    unscheduleUpdate();
    removeAllChildren();
    // Nothing of the old board may be read while the fade runs: the grid and the layer
    // pointers went with the children.
    initStaticValue();
    levelBuilt = false;
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, homeScene()));
}

void GameScene::countCountLife() { recountLives(); }
