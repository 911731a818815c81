// Building the map, its slices and buttons, the lives clock and the social start-up.
//
// Watch out: the start-up credit is split around the level buttons and the table (its
// first half fixes countLife before anything reads it, its second half starts the
// countdown once the labels exist). A popup opened during the build pauses the map, but
// entering the stage resumes every node, so onEnter pauses the map again under it.
#include "game/map/MapLayer.h"

#include <rapidjson/document.h>

#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "engine/scene/VisibleRect.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/app/Config.h"
#include "game/app/Globals.h"
#include "game/app/SoundSwitch.h"
#include "game/app/SplashScene.h"
#include "game/app/StoredKeys.h"
#include "game/board/GameScene.h"
#include "game/map/Level.h"
#include "game/map/Progress.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/SceneReceivers.h"
#include "game/bridge/ShopPopup.h"

using namespace engine;

// These raw pointers keep nothing alive. The scene tree owns the nodes, and each init points the
// four at the new map's panel, so they are good only while that map exists.
Sprite* bgSetting = nullptr;
MenuItemSprite* pBtnBgMap = nullptr;
MenuItemSprite* pBtnSoundMap = nullptr;
MenuItemSprite* pBtnBackMap = nullptr;
bool loaded = false;
bool loadedFacebook = false;
bool loggingFb = false;
std::vector<FriendOnMap> listFriendFB;

// The holder is a local static, built on the first call and shared from then on. Members other
// than the two set here start as empty std::function objects, and calling an empty one throws,
// which is why callers test a member before using it.
MapSocial& mapSocial() {
    // The two requests that go to the host app are the bridge's own messages; the online
    // client installs the rest.
    static MapSocial social = [] {
        MapSocial s;
        s.loginFB = [] { bridge::loginFB(); };
        s.requestFriend = [] { bridge::requestFriend(); };
        return s;
    }();
    return social;
}

// An id of "42" gives graphBase followed by "42/picture?width=65&height=65". No slash is put in
// between, so graphBase has to bring its own.
std::string avatarUrl(const std::string& fbId) { return mapSocial().graphBase + fbId + "/picture?width=65&height=65"; }

namespace {

// Does nothing without a sprite or while no online client has installed the hook, so the sprite
// keeps the placeholder picture it was created with.
void downloadImage(Sprite* sprite, const std::string& fbId) {
    if (sprite && mapSocial().downloadImage) mapSocial().downloadImage(sprite, avatarUrl(fbId));
}

}  // namespace

// ---- pieces ----

MapPiece::MapPiece(int i, MapLayer* o) : index(i), owner(o) {}

MapPiece::~MapPiece() = default;

// The sprite borrows the texture of the slice's batch node in the map instead of loading the file
// itself. Without an owner, a valid slice or a batch, background ends up null and the piece shows
// its buttons alone. The old background is not removed here; a caller reusing a piece does that
// first.
void MapPiece::setBackground(int slice) {
    SpriteBatchNode* batch = owner && slice >= 0 && slice < MAP_SLICES ? owner->sliceBatches[slice] : nullptr;
    background = batch ? Sprite::createWithTexture(batch->getTexture()) : nullptr;
    if (!background) return;
    background->setAnchorPoint(Vec2(0, 0));
    addChild(background);
}

void MapPiece::addLevels() {
    if (!owner) return;
    // Level heights are measured from the bottom of the map, so a piece's lower edge is its index
    // times 960. For index 1 that is 960: a level at 960 still belongs to piece 0, one at 961
    // lands here with a local height of 1, and 1920 is the last height taken.
    float low = static_cast<float>(index) * MAP_SLICE_HEIGHT;
    for (const RefPtr<Level>& level : owner->getLevels()) {
        float y = level->mapPosition.y;
        if (!(y > low && y <= low + MAP_SLICE_HEIGHT)) continue;
        level->setPosition(level->mapPosition.x, y - low);
        RefPtr<Level> keep(level.get());
        // A node can have one parent, so the level must leave its old cell before it joins this
        // one. It leaves without cleanup because it goes on living here, and stars that are still
        // growing should not lose their actions.
        if (level->getParent()) level->removeFromParentAndCleanup(false);
        addChild(level.get(), 1);
    }
}

// ---- table ----

myTableView* myTableView::create(TableViewDataSource* dataSource, const Size& size, Node* container) {
    auto* t = new (std::nothrow) myTableView();
    if (t && t->initWithViewSize(size, container)) {
        t->autorelease();
        // The source has to be set before the reload, which turns to it for the cells. For the map
        // this also means loadLevels must have run already: addLevels fills a piece from the level
        // list when the piece is built, and a level added later would not appear in it.
        t->setDataSource(dataSource);
        t->reloadData();
        return t;
    }
    delete t;
    return nullptr;
}

Vec2 myTableView::adjustDragMove(const Vec2& move) {
    // The offset before the move decides, so the last move towards an end may overshoot it.
    Vec2 m = move;
    float y = getContentOffset().y;
    // At offset 0 a move of +5 becomes 0 while -5 passes. At offset -3 a move of +5 still passes
    // whole and ends at 2, where the next upward move is stopped. Sideways movement is left as it
    // is.
    if ((y >= 0 && m.y > 0) || (y <= minContainerOffset().y && m.y < 0)) m.y = 0;
    return m;
}

// ---- the map ----

Scene* MapLayer::scene() {
    Scene* s = Scene::create();
    if (MapLayer* map = MapLayer::create()) s->addChild(map);
    return s;
}

std::string MapLayer::slicePicture(int i) {
    char buf[64];
    // Slice 7 gives "world_map/007_map_slice.png". The same text loads the batch in init and names
    // the texture to drop in play, so both must keep using this function.
    std::snprintf(buf, sizeof buf, "world_map/%03d_map_slice.png", i);
    return buf;
}

// A level may be held by a cell after the map is gone. With map set to null, its click handler
// returns at once and its menu skips the hudTakes question, so neither follows a dead pointer.
MapLayer::~MapLayer() {
    // The buttons may still sit in cells the table keeps; they only point back at us.
    for (const RefPtr<Level>& level : levels) level->map = nullptr;
}

bool MapLayer::init() {
    // These flags are globals and still hold what the previous map left. Clearing them makes
    // socialStartUp run again for this map, whose avatar and friends have yet to be filled in.
    loggingFb = false;
    loaded = false;
    loadedFacebook = false;
    if (!Layer::init()) return false;
    setKeypadEnabled(true);

    Rect visible = VisibleRect::getVisibleRect();
    float top = visible.getMaxY();
    float right = visible.getMaxX();
    addChild(LayerColor::create(Color4B{92, 185, 220, 255}));

    // The batches supply the textures that setBackground hands to the pieces, so they must exist
    // before the table builds its first cell. A slice whose batch fails stays null and is
    // tolerated there.
    for (int i = 0; i < MAP_SLICES; ++i) {
        sliceBatches[i] = SpriteBatchNode::create(slicePicture(i), 29);
        if (sliceBatches[i]) addChild(sliceBatches[i]);
    }

    // Settings panel, folded away: only the settings button shows.
    bgSetting = Sprite::create("setting3_bgr.png");
    if (bgSetting) {
        bgSetting->setPosition(right - 149, top - 277.5f);
        bgSetting->setAnchorPoint(Vec2(0, 0.5f));
        addChild(bgSetting, 1);
    }
    // Turns a member function into a menu callback bound to this map. The inner lambda copies fn,
    // since the parameter is gone by the time a button is tapped.
    auto action = [this](void (MapLayer::*fn)(Ref*)) { return [this, fn](Ref* sender) { (this->*fn)(sender); }; };
    MenuItemImage* setting = MenuItemImage::create("home_ui/btn_setting.png", "home_ui/btn_setting.png",
                                                   action(&MapLayer::helpGame));
    if (setting) setting->setPosition(right - 75, top - 75);
    pBtnBgMap = MenuItemImage::create(sound_switch::BG_OFF, sound_switch::BG_ON, action(&MapLayer::soundBG));
    if (pBtnBgMap) pBtnBgMap->setPosition(right - 75, top - 200);
    pBtnSoundMap = MenuItemImage::create(sound_switch::EFF_OFF, sound_switch::EFF_ON, action(&MapLayer::soundEffect));
    if (pBtnSoundMap) pBtnSoundMap->setPosition(right - 75, top - 320);
    pBtnBackMap = MenuItemImage::create("btn_back.png", "btn_back.png", action(&MapLayer::onBackMenuClicked));
    if (pBtnBackMap) pBtnBackMap->setPosition(right - 75, top - 440);
    Menu* settings = Menu::create({setting, pBtnBgMap, pBtnSoundMap, pBtnBackMap});
    settings->setPosition(0, 0);
    // Menus listed here take precedence over level buttons through hudTakes. The list holds weak
    // references, so it does not keep a removed menu alive.
    hudMenus.emplace_back(settings);
    addChild(settings, 1);
    Config* config = Config::getConfig();
    // Both items were created with their "off" picture first. The stored setting is applied
    // afterwards so that the pictures agree with the configuration from the start.
    sound_switch::showState(pBtnBgMap, config->musicOn, sound_switch::BG_ON, sound_switch::BG_OFF);
    sound_switch::showState(pBtnSoundMap, config->effectsOn, sound_switch::EFF_ON, sound_switch::EFF_OFF);
    // The panel is folded by opacity and not by visibility, because helpGame reads the opacity of
    // bgSetting to tell whether the next tap unfolds or folds it.
    for (Node* n : std::initializer_list<Node*>{pBtnBgMap, pBtnSoundMap, bgSetting, pBtnBackMap})
        if (n) n->setOpacity(0);

    MapLivesCredit credit = creditLivesOnMapStart();

    // A missing or broken map.json does not fail init: the map still opens with its scenery, heart
    // and settings, only without levels.
    if (!loadLevels()) log("map.json: no level buttons");

    avatar = Sprite::create("game_ui/avatar.png");
    if (avatar && lastLevelSuccess >= 0 && lastLevelSuccess < static_cast<int>(levels.size())) {
        // As a child of the level the avatar travels with it from cell to cell. Order 2 draws it
        // over the level's number and the friends' pictures, which use 1.
        levels[static_cast<size_t>(lastLevelSuccess)]->addChild(avatar, 2);
        avatar->setPosition(0, 0);
        if (Sprite* frame = Sprite::create("game_ui/avatar_fb.png")) {
            frame->setPosition(-7, -7);
            frame->setAnchorPoint(Vec2(0, 0));
            avatar->addChild(frame);
        }
    }

    mapTable = myTableView::create(this, Size(640, visible.size.height), nullptr);
    // Integer division cuts towards zero, so each ten levels scroll by one slice: index 25 gives
    // -2 and an offset of -1920, index 11 gives -960. Up to index 10 the offset already stored in
    // offsetY is used unchanged.
    if (lastLevelSuccess > 10) offsetY = static_cast<float>(lastLevelSuccess / -10) * MAP_SLICE_HEIGHT;
    if (mapTable) {
        mapTable->setDirection(ScrollView::Direction::Vertical);
        mapTable->setAnchorPoint(Vec2(0, 0));
        mapTable->setDelegate(this);
        // Bottom-up order puts cell 0 at the foot of the map, which matches addLevels, where piece
        // 0 starts at height 0.
        mapTable->setVerticalFillOrder(TableView::FillOrder::BottomUp);
        mapTable->setPosition(0, 0);
        addChild(mapTable);
        mapTable->setContentOffset(Vec2(mapTable->getContentOffset().x, offsetY), false);
    }

    MenuItemImage* heart = MenuItemImage::create("world_map/heart.png", "world_map/heart.png", action(&MapLayer::openShop));
    if (heart) {
        heart->setPosition(130, top - 50);
        Menu* heartMenu = Menu::create({heart});
        heartMenu->setPosition(0, 0);
        hudMenus.emplace_back(heartMenu);
        addChild(heartMenu, 1);
    }
    mailShown = false;
    char lives[16];
    std::snprintf(lives, sizeof lives, "%d", countLife);
    livesLabel = LabelTTF::create(lives, "qua.ttf", 30);
    countdownLabel = LabelTTF::create("FULL", "qua.ttf", 30);
    if (heart && livesLabel) {
        livesLabel->setPosition(36, 35);
        heart->addChild(livesLabel);
    }
    if (heart && countdownLabel) {
        countdownLabel->setPosition(120, 35);
        heart->addChild(countdownLabel);
    }

    secondsToNextLife = startMapCountdown(credit);
    // The label was created as "FULL", and a result of zero or less leaves that text standing,
    // since no countdown is running.
    if (secondsToNextLife > 0 && countdownLabel) countdownLabel->setString(countdownText(secondsToNextLife));
    if (takeMapStartFlags()) openMainShop();
    scheduleUpdate();
    return true;
}

// Reads the "objects" array of the second element of "layers" and makes one button for each usable
// entry. Structural errors return false before a level is made; a single bad entry is skipped. The
// result is false as well when the array yields no level.
bool MapLayer::loadLevels() {
    std::string text = FileUtils::getInstance()->getStringFromFile("map.json");
    rapidjson::Document doc;
    if (!engine::parseJson(text, doc) || !doc.IsObject()) {
        log("map.json: missing or not a JSON object");
        return false;
    }
    auto layers = doc.FindMember("layers");
    if (layers == doc.MemberEnd() || !layers->value.IsArray() || layers->value.Size() < 2) {
        log("map.json: \"layers\" needs at least two elements");
        return false;
    }
    const rapidjson::Value& group = layers->value[1];
    auto objects = group.IsObject() ? group.FindMember("objects") : group.MemberEnd();
    if (!group.IsObject() || objects == group.MemberEnd() || !objects->value.IsArray()) {
        log("map.json: the second layer has no \"objects\" array");
        return false;
    }
    int i = 0;
    for (const rapidjson::Value& o : objects->value.GetArray()) {
        // Counts entries of the file from 0, skipped ones included, so it can run ahead of the
        // index in levels.
        int position = i++;
        if (!o.IsObject()) continue;
        auto nameIt = o.FindMember("name");
        if (nameIt == o.MemberEnd() || !nameIt->value.IsString() || nameIt->value.GetStringLength() == 0) continue;
        // Whole points, and kept to a sane range before any conversion to an integer.
        auto number = [](const rapidjson::Value& v) {
            double d = v.IsNumber() ? v.GetDouble() : 0.0;
            // Converting a double that does not fit into an int is undefined behaviour, so 2e9 is
            // cut to 1e6 here, before the casts below. Anything that is not a number counts as 0.
            return d > 1e6 ? 1e6 : d < -1e6 ? -1e6 : d;
        };
        auto xIt = o.FindMember("x");
        auto yIt = o.FindMember("y");
        double x = xIt != o.MemberEnd() ? number(xIt->value) : 0;
        double y = yIt != o.MemberEnd() ? number(yIt->value) : 0;
        // A name that is no decimal number reads as level 0 (locked).
        const char* s = nameIt->value.GetString();
        char* end = nullptr;
        long n = std::strtol(s, &end, 10);
        // "12" gives 12. "12a" stops at the "a", "-3" is not positive, and an overflowing number
        // comes back from strtol as the largest or smallest long, so these three give 0.
        int levelNumber = (end && *end == '\0' && n > 0 && n < 1000000) ? static_cast<int>(n) : 0;
        // The file measures y downwards from the top while the map measures upwards from the
        // bottom. With a map height of 12480, a y of 12000 becomes 480, which lies in piece 0.
        Level* level = Level::create(static_cast<float>(static_cast<int>(x)),
                                     static_cast<float>(MAP_HEIGHT - static_cast<int>(y)), levelNumber, this);
        if (!level) continue;
        levels.emplace_back(level);
        // The last entry in state 1 wins. position starts at 0 and currentLevelSuccess is a level
        // number, so in a file ordered from level 1 the excluded entry is the one after the level
        // just won: after winning level 5, position 5 is level 6.
        if (level->state == 1 && position != currentLevelSuccess) lastLevelSuccess = static_cast<int>(levels.size()) - 1;
    }
    // currentLevelIndex is a level number and lastLevelSuccess an index into levels, hence the
    // minus one: level 7 gives index 6. Any value but 1 overrides what the loop found.
    if (currentLevelIndex != 1) lastLevelSuccess = currentLevelIndex - 1;
    return !levels.empty();
}

Size MapLayer::cellSizeForTable(TableView*) { return Size(640, MAP_SLICE_HEIGHT); }

unsigned MapLayer::numberOfCellsInTableView(TableView*) { return MAP_SLICES; }

TableViewCell* MapLayer::tableCellAtIndex(TableView* table, unsigned idx) {
    int i = static_cast<int>(idx);
    // The cast relies on this method being the source of the table's cells, and it makes nothing
    // but MapPiece objects.
    auto* piece = static_cast<MapPiece*>(table->dequeueCell());
    if (!piece) {
        piece = new (std::nothrow) MapPiece(i, this);
        if (!piece || !piece->init()) {
            delete piece;
            return nullptr;
        }
        piece->autorelease();
        piece->setBackground(i);
        piece->addLevels();
    } else if (piece->index != i) {
        // The background is rebuilt for the new slice, so it goes with cleanup. The buttons are
        // then taken out without cleanup, because the map's level list still owns them and another
        // piece will show them again.
        if (piece->background) piece->removeChild(piece->background, true);
        piece->background = nullptr;
        piece->removeAllChildrenWithCleanup(false);
        piece->setBackground(i);
        // The index must change before addLevels, which works out the slice's height range from
        // it.
        piece->index = i;
        piece->addLevels();
    }
    piece->setZOrder(MAP_SLICES - i);
    return piece;
}

bool MapLayer::hudTakes(const Vec2& world) const {
    for (const WeakRef<Menu>& weak : hudMenus) {
        Menu* menu = weak.get();
        // A menu that has been destroyed reads as null here, and one taken off the map has no
        // parent. Entries are not erased from the list, so both cases are passed over.
        if (!menu || !menu->getParent() || !menu->isVisible()) continue;
        for (Node* child : menu->getChildren()) {
            auto* item = dynamic_cast<MenuItem*>(child);
            if (item && item->isVisible() && item->rect().containsPoint(item->convertToNodeSpace(world))) return true;
        }
    }
    return false;
}

// ---- per frame ----

void MapLayer::update(float dt) {
    checkCountLife(dt);
    socialStartUp();
    updateMailButton();
}

void MapLayer::showLives() {
    if (!livesLabel) return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", countLife);
    livesLabel->setString(buf);
}

void MapLayer::checkCountLife(float dt) {
    // The leading :: selects the free function; the plain name would find this member, which takes
    // a single argument. The free function does the counting, and this method only turns its
    // answer into label texts.
    switch (::checkCountLife(tickAccumulator, secondsToNextLife, dt)) {
    case LivesTick::Idle:
        break;
    case LivesTick::Foreground:
        showLives();
        break;
    case LivesTick::Second:
        if (countdownLabel) countdownLabel->setString(countdownText(secondsToNextLife));
        break;
    case LivesTick::LifeBack:
        // The label shows 00:00 for this second; the new interval shows from the next tick.
        if (countdownLabel) countdownLabel->setString(countdownText(0));
        showLives();
        // Must follow the 00:00 text, which it replaces when the life that came back was the last
        // one missing.
        if (countLife >= MAX_LIFE && countdownLabel) countdownLabel->setString("FULL");
        break;
    }
}

void MapLayer::addLife(int n) {
    // A true result means no countdown is needed any more, so the clock reads "FULL". The number
    // is refreshed in either case.
    if (addLifeOnMap(n, secondsToNextLife) && countdownLabel) countdownLabel->setString("FULL");
    showLives();
}

// The caller sets currentLevelIndex first, as onLevelClicked does. Updates stop before the life is
// spent, so the map's clock no longer ticks during the fade. The slice textures leave the cache
// because the level does not need them; the next map loads them again under the same names.
void MapLayer::play() {
    unscheduleUpdate();
    unscheduleAllSelectors();
    spendLifeOnMap();
    log("Level: %d", currentLevelIndex);
    for (int i = 0; i < MAP_SLICES; ++i) TextureCache::getInstance()->removeTextureForKey(slicePicture(i));
    Director::getInstance()->replaceScene(TransitionFade::create(1, GameScene::scene()));
}

void MapLayer::socialStartUp() {
    if (loaded && loadedFacebook) return;
    auto* store = UserDefault::getInstance();
    std::string user = store->getStringForKey(keys::USER_FACEBOOK, "");
    // Nobody has logged in: the map stays offline.
    if (user.empty()) return;
    MapSocial& social = mapSocial();
    if (!loadedFacebook) {
        std::string friends = store->getStringForKey(keys::FRIEND_FB, "");
        if (!friends.empty()) {
            // Set before the text is parsed, so a list that turns out to be malformed is not tried
            // again on the following frames.
            loadedFacebook = true;
            initFriendInMap(friends);
        }
    }
    if (!accessToken.empty()) {
        if (social.getAppRequest) social.getAppRequest();
        if (social.loadFriends) social.loadFriends();
    } else if (!loggingFb) {
        if (social.loginFB) social.loginFB();
        // This method runs every frame until both parts are done; the flag limits the log-in
        // request to one per map.
        loggingFb = true;
    }
    if (!loaded) {
        store->setStringForKey(keys::USER_FACEBOOK, facebookID);
        downloadImage(avatar, user);
        loaded = true;
    }
}

void MapLayer::updateMailButton() {
    // Without an online client there is no hook, and the count is taken as 0.
    size_t waiting = mapSocial().pendingRequests ? mapSocial().pendingRequests() : 0;
    if (waiting == 0 && mailShown) {
        removeChildByTag(TAG_BTN_MESSAGE, true);
        return;
    }
    if (mailShown || waiting == 0) return;
    // Set before the button is created, so a picture that fails to load is not requested again
    // every frame.
    mailShown = true;
    MenuItemImage* mail = MenuItemImage::create("world_map/mail.png", "world_map/mail_hover.png",
                                                [this](Ref* s) { openMail(s); });
    if (!mail) return;
    mail->setAnchorPoint(Vec2(0, 0));
    // The anchor is the lower left corner, so the button's own height is subtracted to leave a gap
    // of 13.5 above it. With the top at 960 and a height of 60, y is 886.5.
    mail->setPosition(242, VisibleRect::getVisibleRect().getMaxY() - mail->getContentSize().height - 13.5f);
    Menu* menu = Menu::create({mail});
    menu->setPosition(0, 0);
    addChild(menu, 1, TAG_BTN_MESSAGE);
    hudMenus.emplace_back(menu);
    openMail(mail);
}

// Expects an object whose "data" array holds entries with a text "fb_id" and a whole number
// "currlevel". A missing or mistyped field keeps its default, empty or 0. A friend enters
// listFriendFB even when no place on the map is found.
void MapLayer::initFriendInMap(const std::string& json) {
    rapidjson::Document doc;
    if (!engine::parseJson(json, doc) || !doc.IsObject()) return;
    auto data = doc.FindMember("data");
    if (data == doc.MemberEnd() || !data->value.IsArray()) return;
    for (const rapidjson::Value& f : data->value.GetArray()) {
        if (!f.IsObject()) continue;
        FriendOnMap friendOnMap;
        auto id = f.FindMember("fb_id");
        if (id != f.MemberEnd() && id->value.IsString()) friendOnMap.fbId = id->value.GetString();
        auto level = f.FindMember("currlevel");
        if (level != f.MemberEnd() && level->value.IsInt()) friendOnMap.currlevel = level->value.GetInt();
        listFriendFB.push_back(friendOnMap);
        Sprite* picture = Sprite::create("game_ui/avatar.png");
        if (!picture) continue;
        int count = static_cast<int>(levels.size());
        bool known = false;
        for (const RefPtr<Level>& l : levels) known = known || l->number == friendOnMap.currlevel;
        // A friend whose level number is not on this map gets no picture. The unused sprite was
        // never added to a parent and is simply let go.
        if (!known) continue;
        // The friend stands on the level after the one reached, or on the last one.
        int at = friendOnMap.currlevel < count ? friendOnMap.currlevel : friendOnMap.currlevel - 1;
        // With 20 levels in order, currlevel 5 gives index 5, which is level 6, and currlevel 20
        // gives index 19, the last level. The check matters when the numbers in the file have
        // gaps: number 25 among 20 levels gives 24, which is outside the list.
        if (at < 0 || at >= count) continue;
        levels[static_cast<size_t>(at)]->addChild(picture, 1);
        if (Sprite* frame = Sprite::create("game_ui/avatar_fb.png")) {
            frame->setPosition(-7, -7);
            frame->setAnchorPoint(Vec2(0, 0));
            picture->addChild(frame);
        }
        downloadImage(picture, friendOnMap.fbId);
    }
}

// ---- stage and keys ----

void MapLayer::onEnter() {
    // The callback captures this map, so it is registered only while the map is on stage; onExit
    // removes the group again.
    NativeBridge::getInstance()->addCallback(
        "MapScene", "ReceiveSelector", [this](const std::string& body) { ReceiveSelector(body); },
        static_cast<Ref*>(this));
    Layer::onEnter();
    if (ShopPopup* p = popup.get(); p && p->showing) GamePopup::pauseAllNode(this);
}

void MapLayer::ReceiveSelector(const std::string& body) {
    // The store that made the request is the map's current popup; the level and lives
    // popups on the same frame never asked for anything, so they build nothing.
    ShopPopup* open = popup.get();
    // Points into the open popup and is used within this call only. It is null when no popup is
    // showing, and the message is then handled without a store.
    ShopStore* store = open && open->showing ? &open->store : nullptr;
    bridge::SceneHooks hooks;
    // Goes through addLife, so lives granted by a message also refresh the labels.
    hooks.addLives = [this](int n) { addLife(n); };
    hooks.loggedIn = [] {
        // The player is registered first, and requests and friends are asked for after that. Hooks
        // that are not installed are skipped.
        MapSocial& social = mapSocial();
        if (social.registerID) social.registerID();
        if (social.getAppRequest) social.getAppRequest();
        if (social.loadFriends) social.loadFriends();
    };
    hooks.checkPostedScore = [] {
        if (mapSocial().checkPostedScore) mapSocial().checkPostedScore();
    };
    bridge::receiveInMapScene(body, store, hooks);
}

void MapLayer::onExit() {
    NativeBridge::getInstance()->removeGroup("MapScene");
    Layer::onExit();
}

// The key shares the button's handler and with it the check for a running transition. The handler
// ignores its sender, so null is fine.
void MapLayer::keyBackClicked() { onBackMenuClicked(nullptr); }

void MapLayer::onBackMenuClicked(Ref*) {
    // While the fade into a level runs, the map is no longer the running scene; replacing the
    // transition half-way would leave the level scene entered but never ended.
    Director* director = Director::getInstance();
    // The comparison works because scene() adds the map directly to its scene, which makes the
    // parent the scene itself.
    if (director->getRunningScene() != getParent()) return;
    director->replaceScene(SplashScene::scene());
}

// ---- settings ----

void MapLayer::helpGame(Ref*) {
    if (!bgSetting) return;
    // One node decides for all four, so they fade the same way even when tapped in the middle of a
    // fade. At opacity 100 the panel counts as folded and fades in; at 230 it counts as open and
    // fades out.
    bool folded = bgSetting->getOpacity() < 200;
    for (Node* n : std::initializer_list<Node*>{pBtnBgMap, pBtnSoundMap, pBtnBackMap, bgSetting}) {
        // The two fades are different types, and the cast gives the conditional expression a
        // common one. Each node gets an action of its own.
        if (n) n->runAction(folded ? static_cast<Action*>(FadeIn::create(0.3f)) : FadeOut::create(0.3f));
    }
}

void MapLayer::soundBG(Ref*) { sound_switch::tapMusic(pBtnBgMap, bgSetting); }

void MapLayer::soundEffect(Ref*) { sound_switch::tapEffects(pBtnSoundMap, bgSetting); }
