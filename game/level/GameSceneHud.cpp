// The level's screen furniture: the preload list, the sprite sheets kept as texture
// holders, the HUD (panel, limit box, score bar and star markers, the board layer and its
// scale), the pause popup with its sound switches, and the end of short-lived effects.
//
// Watch out: the board layout is computed from picture sizes (the panel's height decides
// whether the board is scaled), so the same pictures must be loaded in every run mode.
#include <cstdio>

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/fx/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/VisibleRect.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/app/Config.h"
#include "game/app/GamePopup.h"
#include "game/app/Globals.h"
#include "game/app/MusicManager.h"
#include "game/board/GameScene.h"
#include "game/level/GameEvents.h"

using namespace engine;

namespace {

// The file of sheet group g for kind k (1 to 5).
std::string groupFile(int g, int k) {
    // The group index g picks the row, so the patterns must stay in the order of the group
    // numbers. Each takes one number: row 0 with k = 3 gives "jewels/jewel3.png".
    static const char* const patterns[GameScene::SHEET_GROUPS] = {
        "jewels/jewel%d.png", "jewels/jewel%d_1.png", "jewels/jewel_%d_v.png",
        "jewels/jewel_%d_h.png", "jewels/jewel_%d_a_1.png", "effect_%dv.png",
        "jewels/jewel_%d_e.png", "eff%d.png", "combo%d.png"};
    char buf[48];
    // In the combo group kind 5 borrows the file of kind 4, so those two kinds end up with the
    // same texture there and the preload list names that file twice.
    std::snprintf(buf, sizeof buf, patterns[g], g == GameScene::SHEET_COMBO && k == 5 ? 4 : k);
    return buf;
}

// loadResource looks up the colour bomb and map textures right after loading this list, so those
// two names must stay in it.
const char* const kSingleSheets[] = {
    "rock_effect.png", "rock_effect1.png", "bonus.png", "text_effect/add30second.png", "eff4.png", "boom.png",
    "jewel_wind.png", "map.png", "imgHighscoreStarGold.png", "ice.png", "jewels/jewel_random_fix.png"};

Sprite* toggleImage(const char* file, const Rect& rect) {
    Sprite* s = Sprite::create(file, rect);
    // A missing picture gives a blank sprite instead of null, so the toggle items can be built and
    // repainted without a check at each use.
    return s ? s : Sprite::create();
}

}  // namespace

// Only names are gathered here; nothing is loaded. With five colours and nine groups, 45 group
// names come first and 29 fixed ones follow. Some names repeat, such as "star_level_hide.png", so
// the length is a count of entries and not of distinct files.
std::vector<std::string> GameScene::preloadList() {
    std::vector<std::string> files;
    for (int k = kinds::FIRST_COLOUR; k <= kinds::LAST_COLOUR; ++k)
        for (int g = 0; g < SHEET_GROUPS; ++g) files.push_back(groupFile(g, k));
    for (const char* f : {"rock_effect.png", "rock_effect1.png", "bonus.png", "bonus_time.png",
                          "jewels/jewel_random_fix.png", "item_0.png", "item_1.png", "item_2.png", "no_more.png",
                          "eff4.png", "boom.png", "jewel_wind.png", "map.png", "imgHighscoreStarGold.png", "ice.png",
                          "bgr.jpg", "panel.png", "target.png", "pause_up.png", "pause_down.png", "progress_bg.png",
                          "star_level_hide.png", "star_level_hide.png", "star_level_hide.png", "xich.png",
                          "select.png", "game_ui/board_edge.png", "game_ui/board_rim.png", "game_ui/board_cell.png"})
        files.emplace_back(f);
    return files;
}

// The batch node is added as a child of the scene, so the sheet lives as long as the scene keeps
// its children; backHome drops them all. A missing picture is logged and skipped, and loading goes
// on.
void GameScene::addSheet(const std::string& file) {
    SpriteBatchNode* sheet = SpriteBatchNode::create(file);
    if (!sheet) {
        log("%s: sheet picture missing", file.c_str());
        return;
    }
    addChild(sheet);
}

void GameScene::loadResource() {
    auto* cache = TextureCache::getInstance();
    for (int g = 0; g < SHEET_GROUPS; ++g)
        for (int k = kinds::FIRST_COLOUR; k <= kinds::LAST_COLOUR; ++k) {
            std::string f = groupFile(g, k);
            // The sheet has to be created before the lookup on the next line, because
            // textureForKey only finds a texture that is already in the cache.
            addSheet(f);
            sheets[g][k] = cache->textureForKey(f);
        }
    for (const char* f : kSingleSheets) addSheet(f);
    colourBombSheet = cache->textureForKey("jewels/jewel_random_fix.png");
    mapSheet = cache->textureForKey("map.png");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("jewel_random.plist");
    for (const char* f : {"item_0.png", "item_1.png", "item_2.png"}) cache->addImage(f);
}

void GameScene::buildTopPanel() {
    hud.topPanel = Sprite::create("panel.png");
    if (!hud.topPanel) hud.topPanel = Sprite::create();
    hud.topPanel->setAnchorPoint(Vec2(1, 1));
    hud.topPanel->setPosition(VisibleRect::rightTop());
    addChild(hud.topPanel, 30);
    MenuItemImage* pause = MenuItemImage::create("pause_up.png", "pause_down.png",
                                                 [this](Ref* sender) { menuPauseCallback(sender); });
    Menu* menu = Menu::create({pause});
    if (pause) pause->setPosition(Vec2(427, 50));
    menu->setPosition(Vec2(0, 0));
    hud.topPanel->addChild(menu, 2);
    char text[32];
    std::snprintf(text, sizeof text, "Level %d", currentLevelIndex);
    LabelTTF* level = LabelTTF::create(text, "qua.ttf", 18);
    level->setColor(Color3B{81, 80, 78});
    level->enableStroke(Color3B{255, 237, 113}, 0.05f);
    level->setPosition(Vec2(62, 35));
    hud.topPanel->addChild(level);
    float panelH = hud.topPanel->getContentSize().height;
    Sprite* barPicture = Sprite::create("progress_bg.png");
    hud.scoreBar = ProgressTimer::create(barPicture ? barPicture : Sprite::create());
    hud.scoreBar->setType(ProgressTimer::Type::BAR);
    hud.scoreBar->setMidpoint(Vec2(-1, 0));
    // The change rate lets the bar grow in width only; its height stays full at any percentage.
    hud.scoreBar->setBarChangeRate(Vec2(1, 0));
    hud.scoreBar->setPosition(Vec2(257, panelH - 88));
    hud.topPanel->addChild(hud.scoreBar);
    const auto& s = gameData->starScores;
    // The third marker has a fixed place, and the first two are spread by their share of the third
    // threshold. With thresholds 3000, 6000 and 10000 the shares are 30 and 60 percent, giving x =
    // 72.6 + 136 = 208.6 and 145.2 + 136 = 281.2. If the third threshold is zero the division is
    // skipped and all three markers land on 361.5.
    float third = static_cast<float>(s[2]);
    for (int k = 0; k < 3; ++k) {
        float x = 361.5f;
        if (k < 2 && third > 0)
            x = static_cast<float>(s[static_cast<size_t>(k)] * 100 / s[2]) * 242 / 100 + 136;
        Sprite* marker = Sprite::create("star_level_hide.png");
        if (!marker) marker = Sprite::create();
        marker->setTag(0);
        marker->setPosition(Vec2(x, panelH - 88));
        hud.topPanel->addChild(marker);
        hud.starMarkers[static_cast<size_t>(k)] = marker;
    }
}

void GameScene::buildLimitBox() {
    hud.limitBox = Sprite::create("target.png");
    if (!hud.limitBox) hud.limitBox = Sprite::create();
    hud.limitBox->setAnchorPoint(Vec2(0, 1));
    hud.limitBox->setPosition(VisibleRect::leftTop());
    addChild(hud.limitBox, 30);
    const GameType type = gameData->type;
    const char* caption = isGameCountTime(type) ? "time left" : isGameCountMove(type) ? "moves left" : "move";
    LabelTTF* label = LabelTTF::create(caption, "qua.ttf", 20);
    label->setColor(Color3B{81, 80, 78});
    label->setPosition(Vec2(82, 85));
    hud.limitBox->addChild(label);
    hud.limitLabel = LabelAtlas::create("0", "score_font.png", 25, 28, '0');
    // Without the digit picture the box and its caption stay, but limitLabel is null. Code that
    // shows the limit must check for that, as showNumber and initWin do.
    if (!hud.limitLabel) return;
    // A centred anchor keeps the number in the middle of the box as its digit count changes.
    hud.limitLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    hud.limitLabel->setPosition(Vec2(80, 45));
    hud.limitBox->addChild(hud.limitLabel);
}

// The top panel must exist already, since its height is read here. The layer's origin is the top
// left of the board, so things on the board sit at negative y, like the item board at -807.
void GameScene::buildBoardLayer() {
    Size win = Director::getInstance()->getWinSize();
    float W = win.width, H = win.height;
    float panelH = hud.topPanel->getContentSize().height;
    board.boardLayer = Layer::create();
    float scale = 1;
    // X is the gap above a board 770 points high. With H = 960 it is 95. A panel of 90 fits, so
    // the scale stays 1 and the origin is at y = 865. A panel of 120 does not fit: with a visible
    // height of 960 the scale becomes (960 - 240) / 770, about 0.94, and the origin moves to y =
    // 840.
    float X = (H - 770) / 2;
    if (panelH > X) {
        scale = (VisibleRect::getVisibleRect().size.height - 2 * panelH) / 770;
        log("Scale %f ", scale);
        X = panelH;
    }
    log("marginTop %f %f %f", X, H, panelH);
    board.boardLayer->setScale(scale);
    board.boardLayer->setAnchorPoint(Vec2(0, 0));
    board.boardLayer->setPosition(Vec2((W - scale * board.boardLayer->getContentSize().width) / 2 - 28, H - X));
    addChild(board.boardLayer, 20);
    // Opacity has to cascade for the fade to reach the pieces, which are children of this layer.
    // initTarget runs only once the one-second fade is over.
    board.boardLayer->setCascadeOpacityEnabled(true);
    board.boardLayer->setOpacity(0);
    board.boardLayer->runAction(Sequence::create({FadeIn::create(1.0f), CallFunc::create([this] { initTarget(); })}));
}

void GameScene::initHUD() {
    Size win = Director::getInstance()->getWinSize();
    // This colour shares z-order 10 with the background picture and is added first, so it lies
    // beneath it and shows when the picture is missing. The board is above at 20, the panel and
    // limit box at 30.
    addChild(LayerColor::create(Color4B{159, 211, 241, 255}, win.width, win.height), 10);
    if (Sprite* bg = Sprite::create("bgr.jpg")) {
        bg->setAnchorPoint(Vec2(0, 0));
        addChild(bg, 10);
    }
    // The order matters: buildBoardLayer reads the panel's height, and the chain, item bar and
    // selection marker below are all added to the board layer.
    buildTopPanel();
    buildLimitBox();
    buildBoardLayer();
    if (isGameCountTime(gameData->type))
        if (Sprite* chain = Sprite::create("xich.png")) {
            chain->setPosition(Vec2(357, -576));
            board.boardLayer->addChild(chain, 40);
        }
    // The sequence board ("clear_sequen") sits at (0, -807) in the board layer; it is added
    // here with the sequence mode.
    addItemBoard();
    // There is one marker for the whole board, found by TAG_SELECT and shown or hidden as needed.
    // Its pulse between 1.0 and 1.2 is started once here and loops on.
    Sprite* marker = Sprite::create("select.png");
    if (!marker) marker = Sprite::create();
    marker->setVisible(false);
    marker->setPosition(Vec2(0, 0));
    board.boardLayer->addChild(marker, 40, TAG_SELECT);
    marker->runAction(RepeatForever::create(Sequence::create({ScaleTo::create(0.3f, 1.0f), ScaleTo::create(0.3f, 1.2f)})));
}

// Before the board layer exists the scale reads as 1, so callers can multiply or divide by it at
// any time.
float GameScene::boardScale() const { return board.boardLayer ? board.boardLayer->getScale() : 1.0f; }

// Walks the node and its whole subtree, parent first, and unschedules their selectors. It stops no
// actions itself, which is why backHome calls stopAllActions separately. Null is ignored.
void GameScene::clearActionAndScheduleNode(Node* node) {
    if (!node) return;
    node->unscheduleAllSelectors();
    for (Node* child : node->getChildren()) clearActionAndScheduleNode(child);
}

// The node must not be null: the walk accepts that, the removal does not. Removing it can release
// the last reference, so callers should not touch the node afterwards.
void GameScene::removeObject(Node* node) {
    clearActionAndScheduleNode(node);
    node->removeFromParent();
}

// ---- pause popup ----

void GameScene::addPauseToggles(GamePopup* popup, float w) {
    Config* config = Config::getConfig();
    const Rect frame(0, 0, 107, 107);
    log(config->effectsOn ? "onPause playSoundEffect true" : "onPause playSoundEffect false");
    const char* effOn = "pop_sound_eff_on.png";
    const char* effOff = "pop_sound_eff_off.png";
    // The normal image shows the current setting and the disabled image the opposite one. The item
    // is kept in hud so that soundEffect can repaint it, and it has no parent until
    // menuPauseCallback hands it to the popup.
    hud.effectToggle = MenuItemSprite::create(toggleImage(config->effectsOn ? effOn : effOff, frame), nullptr,
                                          toggleImage(config->effectsOn ? effOff : effOn, frame),
                                          [this](Ref* s) { soundEffect(s); });
    log(config->musicOn ? "onPause playSoundBG true" : "onPause playSoundBG false");
    const char* bgOn = "pop_sound_bg_on.png";
    const char* bgOff = "pop_sound_bg_off.png";
    hud.musicToggle = MenuItemSprite::create(toggleImage(config->musicOn ? bgOn : bgOff, frame), nullptr,
                                         toggleImage(config->musicOn ? bgOff : bgOn, frame),
                                         [this](Ref* s) { soundBG(s); });
    hud.musicToggle->setAnchorPoint(Vec2(0, 0));
    hud.musicToggle->setPosition(Vec2(30, 30));
    hud.effectToggle->setAnchorPoint(Vec2(0, 0));
    // With the anchor at the lower left, the item's width is taken off so that its right edge ends
    // 30 points from the popup's, mirroring the music switch on the left.
    hud.effectToggle->setPosition(Vec2(w - 30 - hud.effectToggle->getContentSize().width, 30));
    (void)popup;
}

void GameScene::menuPauseCallback(Ref*) {
    GamePopup* popup = GamePopup::createFramed("popup.png");
    float w = popup->getContentSize().width, h = popup->getContentSize().height;
    // The resume button belongs to the popup, so its callback holds only a weak reference; a
    // strong one would make the popup keep itself alive.
    WeakRef<GamePopup> self(popup);
    // The toggles must be made before addButtons, whose last argument reads them from hud.
    addPauseToggles(popup, w);
    popup->addButtons(
        {
            {"resume_up.png", "resume_down.png", Vec2(w / 2, h - 100),
             [self](Ref* s) {
                 if (GamePopup* p = self.get()) p->hidden(s);
             }},
            {"menu_up.png", "menu_down.png", Vec2(w / 2, h - 340), [this](Ref* s) { backHome(s); }},
            {"restart_up.png", "restart_down.png", Vec2(w / 2, h - 220), [this](Ref* s) { onReplayClicked(s); }},
        },
        {hud.effectToggle, hud.musicToggle});
    // Sharing the result popup's field lets keyBackClicked see that a pause is already open, and
    // lets slideOutAndRestart hide this popup when the restart button is used.
    hud.resultPopup = popup;
    popup->open(this, "pause");
}

void GameScene::soundEffect(Ref*) {
    Config* config = Config::getConfig();
    config->effectsOn = !config->effectsOn;
    const Rect frame(0, 0, 112, 106);
    const char* on = "pop_sound_eff_on.png";
    const char* off = "pop_sound_eff_off.png";
    if (hud.effectToggle) {
        hud.effectToggle->setNormalImage(toggleImage(config->effectsOn ? on : off, frame));
        hud.effectToggle->setDisabledImage(toggleImage(config->effectsOn ? off : on, frame));
    }
    MusicManager::sharedEngine()->setPlaySoundEffect(config->effectsOn);
}

// Unlike soundEffect, this does not write the new state to the config but passes it to
// MusicManager. The next press reads musicOn again, so the switch depends on that call having
// updated it.
void GameScene::soundBG(Ref*) {
    Config* config = Config::getConfig();
    bool on = !config->musicOn;
    const Rect frame(0, 0, 112, 106);
    const char* onPic = "pop_sound_bg_on.png";
    const char* offPic = "pop_sound_bg_off.png";
    if (hud.musicToggle) {
        hud.musicToggle->setNormalImage(toggleImage(on ? onPic : offPic, frame));
        hud.musicToggle->setDisabledImage(toggleImage(on ? offPic : onPic, frame));
    }
    MusicManager::sharedEngine()->setPlaySoundBG(on);
}

void GameScene::keyBackClicked() {
    GamePopup* popup = hud.resultPopup.get();
    // Pause, victory and game-over popups all use this field, so one test covers the three.
    if (popup && popup->showing) return;
    // The last-chance popup is kept apart from the result popup, and is a popup showing too.
    GamePopup* lastChance = hud.lastChancePopup.get();
    if (lastChance && lastChance->showing) return;
    // While the loading layer is up there is no level yet to pause, replay or leave from.
    if (!levelBuilt) return;
    // The sender is unused by the callback, so the Back key can pass null and open the same popup
    // as the pause button.
    menuPauseCallback(nullptr);
}
