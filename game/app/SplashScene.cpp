// The home screen's build order matters: everything but the background lives in layoutMain
// so that short screens shrink it as a whole, and the buttons wait 2 seconds for the logo.
//
// Watch out: the settings button's picture is listed three times in the preload list and
// is dropped from the texture cache three times on play, like every other listed picture.
#include "game/app/SplashScene.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "engine/scene/VisibleRect.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/app/Config.h"
#include "game/app/GamePopup.h"
#include "game/app/Globals.h"
#include "game/app/LoadingLayer.h"
#include "game/app/SoundSwitch.h"
#include "game/app/StoredKeys.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/SceneReceivers.h"
#include "game/map/Level.h"
#include "game/map/MapLayer.h"
#include "game/map/Progress.h"

using namespace engine;

// Builds the home screen in two stages and tears it down when the player moves on. init starts a
// LoadingLayer on the picture list with this layer as its listener; the answer, onLoadSuccess,
// removes the loading layer and lets initHud build the visible screen. playGame, reached directly
// or through loginFacebook, empties the layer and replaces the scene with the map. The four
// globals here and the members star and settingPanel point into the tree that initHud builds, so
// they are null before it and playGame clears them again.
Node* layoutHome = nullptr;
Node* layoutMain = nullptr;
MenuItemSprite* pBtnBg = nullptr;
MenuItemSprite* pBtnSound = nullptr;

Scene* SplashScene::scene() {
    Scene* s = Scene::create();
    if (SplashScene* layer = SplashScene::create()) s->addChild(layer);
    return s;
}

const std::vector<std::string>& SplashScene::pictureList() {
    static const std::vector<std::string> list = {
        "home_ui/home_logo.png",     "home_ui/text_o.png",        "setting_bgr.png",
        "home_ui/btn_setting.png",   "home_ui/btn_play.png",      "home_ui/btn_setting.png",
        "home_ui/btn_setting.png",   "pop_sound_bg_off.png",      "pop_sound_bg_on.png",
        "pop_sound_eff_off.png",     "pop_sound_eff_on.png",
    };
    return list;
}

bool SplashScene::init() {
    clearLivesFlags();
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    loadingResource();
    return true;
}

void SplashScene::loadingResource() {
    LoadingLayer* loading = LoadingLayer::create();
    addChild(loading, 0, TAG_LOADING);
    // The listener is set before loading starts, so the completion call cannot come while nobody
    // is there to receive it.
    loading->setListener(this);
    loading->loadingStart(pictureList());
}

void SplashScene::onLoadSuccess() {
    removeChildByTag(TAG_LOADING, true);
    initHud();
}

void SplashScene::initHud() {
    Director* director = Director::getInstance();
    Rect visible = VisibleRect::getVisibleRect();
    float top = visible.getMaxY();
    float right = visible.getMaxX();
    float centreX = visible.getMidX();
    float centreY = visible.getMidY();

    layoutHome = Node::create();
    layoutMain = Node::create();

    // Short screens shrink the middle so the logo and the buttons still fit between the
    // top and bottom margins of 199 points.
    float winH = director->getWinSize().height;
    scale = 1;
    // True for windows lower than 1008 points. A window and visible area 960 high give (960 - 770)
    // / 2 = 95, so the scale becomes (960 - 398) / 770, about 0.73; at 1136 the test gives 183 and
    // the scale stays 1. The visible height must exceed 398 for the scale to stay positive.
    if ((winH - 770) / 2 < 119) {
        scale = (visible.size.height - 199 - 199) / 770;
        layoutMain->setScale(scale);
        log("Scale %f", static_cast<double>(scale));
    }

    Sprite* background = Sprite::create("bgr_home.png");
    if (background) {
        background->setAnchorPoint(Vec2(0.5f, 1));
        background->setPosition(centreX, centreY);
        // Replaces the centreY just set: with the anchor at its top middle, the picture hangs down
        // from the top edge.
        background->setPositionY(top);
        layoutHome->addChild(background, 0);
        background->setOpacity(0);
        background->runAction(FadeIn::create(1));
    }
    layoutHome->addChild(layoutMain);

    if (Sprite* logo = Sprite::create("home_ui/home_logo.png")) {
        // Starts 500 points above the top edge, out of sight, and drops into place between seconds
        // 1 and 2.
        logo->setPosition(centreX, top + 500);
        layoutMain->addChild(logo);
        logo->runAction(Sequence::create(
            {DelayTime::create(1), EaseBounceInOut::create(MoveTo::create(1, Vec2(centreX, top - 403.5f)))}));
        if (Sprite* o = Sprite::create("home_ui/text_o.png")) {
            o->setPosition(161.5f, 293);
            logo->addChild(o);
            // The endless turn is started from a callback because an action that never finishes
            // cannot be a step of a Sequence. The fade below starts at the same 2.9 seconds and
            // lasts 0.1, in which the picture turns 12 degrees.
            o->runAction(Sequence::create({DelayTime::create(2.9f), CallFuncN::create([](Node* n) {
                                               n->runAction(RepeatForever::create(RotateBy::create(0.5f, 60)));
                                           })}));
            o->runAction(Sequence::create({DelayTime::create(2.9f), FadeOut::create(0.1f)}));
        }
    }

    settingPanel = Sprite::create("setting_bgr.png");
    if (settingPanel) {
        settingPanel->setPosition(right - 149, top - 202.5f);
        // Anchored at the middle of its left edge, so the panel begins 149 points in from the
        // right edge and extends towards it.
        settingPanel->setAnchorPoint(Vec2(0, 0.5f));
        layoutMain->addChild(settingPanel);
    }

    if (SkeletonAnimation* monster = SkeletonAnimation::createWithFile("home_ui/spines/monster/skeleton.json",
                                                                      "home_ui/spines/monster/skeleton.atlas", 1)) {
        monster->setAnimation(0, "animation", true);
        // Dividing by the scale cancels the shrinking of layoutMain, so the monster waits 100
        // points beyond the real right edge on short screens too. With right = 640 and scale 0.73,
        // x is about 1014, which is drawn at 740.
        monster->setPosition((right + 100) / scale, top - 303.5f);
        monster->runAction(Sequence::create(
            {DelayTime::create(2), JumpTo::create(1, Vec2(228.5f, top - 303.5f), 120, 2)}));
        layoutMain->addChild(monster);
    }

    star = SkeletonAnimation::createWithFile("home_ui/spines/star/skeleton.json", "home_ui/spines/star/skeleton.atlas", 1);
    if (star) {
        star->setAnimation(0, "normal", true);
        star->setPosition(320.5f, top - 653.5f);
        layoutMain->addChild(star);
        star->setScale(0);
        star->runAction(Sequence::create({DelayTime::create(2), ScaleTo::create(0.5f, 1)}));
    }

    addChild(layoutHome);

    auto* store = UserDefault::getInstance();
    std::string userFacebook = store->getStringForKey(keys::USER_FACEBOOK, "");
    name = store->getStringForKey(keys::NAME, keys::DEFAULT_NAME);
    gameID = store->getStringForKey(keys::GAME_ID, "");

    // Turns a member function into a menu callback. The callback holds a bare pointer to this
    // scene, so an item that uses it must not outlive the scene.
    auto action = [this](void (SplashScene::*fn)(Ref*)) { return [this, fn](Ref* sender) { (this->*fn)(sender); }; };

    // The big round area around the star starts the game too; it stays invisible.
    MenuItemImage* touchArea = MenuItemImage::create("home_ui/btn_setting.png", "", action(&SplashScene::playGame));
    if (touchArea) {
        // Grows from nothing at 2 seconds like the visible buttons; opacity 0 is what keeps the
        // borrowed settings picture from being seen.
        touchArea->setScale(0);
        touchArea->setOpacity(0);
        touchArea->setPosition(centreX, top - 650);
        touchArea->runAction(Sequence::create({DelayTime::create(2), ScaleTo::create(0.2f, 1.5f)}));
    }
    MenuItemImage* play = MenuItemImage::create("home_ui/btn_play.png", "", action(&SplashScene::playGame));
    if (play) {
        play->setPosition(centreX, top - 750);
        play->setScale(0);
        play->runAction(Sequence::create({DelayTime::create(2), ScaleTo::create(0.5f, 1)}));
    }
    MenuItemImage* login = MenuItemImage::create("home_ui/fb.png", "home_ui/fb_hover.png", action(&SplashScene::loginFacebook));
    if (login) {
        login->setPosition(centreX, top - 850);
        login->setScale(0);
        login->runAction(Sequence::create({DelayTime::create(2), ScaleTo::create(0.5f, 1)}));
    }
    MenuItemImage* setting = MenuItemImage::create("home_ui/btn_setting.png", "home_ui/btn_setting.png",
                                                   action(&SplashScene::helpGame));
    if (setting) {
        // Divided by the scale for the same reason as the monster: the button has to start outside
        // the right edge before it slides in.
        setting->setPosition((right + 35) / scale, top - 75);
        setting->runAction(Sequence::create(
            {DelayTime::create(2), EaseBounceInOut::create(MoveTo::create(1, Vec2(right - 75, top - 75)))}));
    }
    // The pictures given here are only a starting point; showState below puts the one that matches
    // Config in the normal place.
    pBtnBg = MenuItemImage::create(sound_switch::BG_OFF, sound_switch::BG_ON, action(&SplashScene::soundBG));
    if (pBtnBg) pBtnBg->setPosition(right - 75, top - 200);
    pBtnSound = MenuItemImage::create(sound_switch::EFF_OFF, sound_switch::EFF_ON, action(&SplashScene::soundEffect));
    if (pBtnSound) pBtnSound->setPosition(right - 75, top - 320);
    Config* config = Config::getConfig();
    sound_switch::showState(pBtnBg, config->musicOn, sound_switch::BG_ON, sound_switch::BG_OFF);
    sound_switch::showState(pBtnSound, config->effectsOn, sound_switch::EFF_ON, sound_switch::EFF_OFF);
    log("play sound effect %s", config->effectsOn ? "true" : "false");

    if (pBtnBg) pBtnBg->setOpacity(0);
    if (pBtnSound) pBtnSound->setOpacity(0);
    // Opacity doubles as the folded state: helpGame reads it from the panel to choose a direction,
    // and the two switches ignore taps until the panel is back at 255. They are therefore in the
    // menu from the start but do nothing while folded.
    if (settingPanel) settingPanel->setOpacity(0);

    std::vector<MenuItem*> items = {touchArea, setting, play, pBtnSound, pBtnBg};
    // An empty stored id means the player never logged in, and only then does the log-in button
    // join the menu. Otherwise the id goes into the global facebookID.
    loginShown = userFacebook.empty();
    if (!loginShown) {
        facebookID = userFacebook;
    } else {
        items.push_back(login);
    }
    Menu* menu = Menu::createWithArray(items);
    // At the origin, the items' positions count in layoutMain's own coordinates. Order 1 draws the
    // menu above the settings panel, which was added with the default order.
    menu->setPosition(0, 0);
    layoutMain->addChild(menu, 1);

    // The game-server client's pending requests are cleared here once it exists.
    built = true;
    log("end");
}

// The order matters: the nodes go first, then the pointers to them are cleared so that nothing
// reaches a removed node, and the textures are dropped once no sprite of this screen shows them.
// The map is created only after that.
void SplashScene::playGame(Ref*) {
    log("Play Game");
    setTouchEnabled(false);
    removeAllChildren();
    layoutHome = nullptr;
    layoutMain = nullptr;
    pBtnBg = nullptr;
    pBtnSound = nullptr;
    star = nullptr;
    settingPanel = nullptr;
    for (const std::string& f : pictureList()) TextureCache::getInstance()->removeTextureForKey(f);
    Scene* next = Scene::create();
    if (MapLayer* map = MapLayer::create()) next->addChild(map);
    Director::getInstance()->replaceScene(TransitionFade::create(1, next));
}

void SplashScene::loginFacebook(Ref* sender) {
    log("Login FB");
    // Stops all animation and timers of the screen before the request goes out; playGame then
    // removes the nodes without waiting for an answer.
    pauseAllNode(layoutHome);
    bridge::loginFB();
    log("Play Game Now");
    playGame(sender);
}

void SplashScene::helpGame(Ref*) {
    if (!settingPanel) return;
    // Decided once, before the loop, because the panel is itself among the nodes that fade. An
    // opacity of 0 unfolds, 255 folds, and a panel caught halfway at 180 counts as folded and
    // fades in.
    bool folded = settingPanel->getOpacity() < 200;
    for (Node* n : std::initializer_list<Node*>{pBtnBg, pBtnSound, settingPanel}) {
        if (!n) continue;
        // The cast gives both branches of the conditional a common type, which two different
        // action classes would not have.
        n->runAction(folded ? static_cast<Action*>(FadeIn::create(0.3f)) : FadeOut::create(0.3f));
    }
}

// The panel is passed along as the gate: a tap while it is folded or still fading changes nothing.
void SplashScene::soundBG(Ref*) { sound_switch::tapMusic(pBtnBg, settingPanel); }

void SplashScene::soundEffect(Ref*) { sound_switch::tapEffects(pBtnSound, settingPanel); }

void SplashScene::keyBackClicked() { Director::getInstance()->end(); }

void SplashScene::onEnter() {
    // The callback captures this scene, so onExit has to remove the "SplashScene" group; otherwise
    // a later message could call into a scene that is gone.
    NativeBridge::getInstance()->addCallback(
        "SplashScene", "ReceiveSelector",
        [this](const std::string& body) { ReceiveSelector(body); }, static_cast<Ref*>(this));
    Layer::onEnter();
}

void SplashScene::ReceiveSelector(const std::string& body) { bridge::receiveInSplashScene(body); }

void SplashScene::onExit() {
    NativeBridge::getInstance()->removeGroup("SplashScene");
    Layer::onExit();
}

// Works from the node down through its children. A popup child is skipped with its whole subtree,
// but the starting node is not tested, so a popup passed in directly is stopped as well.
void SplashScene::pauseAllNode(Node* node) {
    if (!node) return;
    node->pauseSchedulerAndActions();
    node->stopAllActions();
    node->unscheduleAllSelectors();
    for (Node* child : node->getChildren()) {
        if (!child) break;
        if (!GamePopup::isPopup(child)) pauseAllNode(child);
    }
}
