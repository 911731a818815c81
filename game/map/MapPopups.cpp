// The popups of the world map, all on the sliding frame of ShopPopup: the level popup
// (mission, stars, the player's best score and the board of the three best among friends),
// the lives popup, and the openers of the store and the friend-requests popup.
//
// Watch out: the friends' board is ranked with the server's score of the player when that
// is lower than the local high score (the server has not seen the better score yet), while
// the player strip always shows the local one.
#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/app/Globals.h"
#include "game/app/StoredKeys.h"
#include "game/level/GameEvents.h"
#include "game/map/Level.h"
#include "game/map/LevelPopupRows.h"
#include "game/map/MapLayer.h"
#include "game/bridge/ShopPopup.h"

using namespace engine;

namespace {

const Color3B GREEN{0, 108, 56};
const Color3B GREY{94, 99, 85};

// Returns null when the label cannot be made, so a caller that changes the text later has to check
// first. The default anchor centres the text on `at`; an anchor of (0, 0.5) makes `at` the left
// edge, so strings of differing length start in line.
LabelTTF* label(Node* parent, const std::string& text, const char* font, float size, Color3B colour, Vec2 at,
                Vec2 anchor = Vec2(0.5f, 0.5f)) {
    LabelTTF* l = LabelTTF::create(text, font, size);
    if (!l) return nullptr;
    l->setColor(colour);
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    parent->addChild(l);
    return l;
}

// A picture that cannot be created is left out and null returned; the rest of the popup is still
// built.
Sprite* picture(Node* parent, const char* file, Vec2 at) {
    Sprite* s = Sprite::create(file);
    if (!s) return nullptr;
    s->setPosition(at);
    parent->addChild(s);
    return s;
}

// The avatar at scale 1.4 under its 91 x 91 frame.
Sprite* framedAvatar(Node* panel, Vec2 at) {
    Sprite* avatar = picture(panel, "game_ui/avatar.png", at);
    if (avatar) avatar->setScale(1.4f);
    picture(panel, "popup_game/avatar_91x91.png", at);
    return avatar;
}

// The format must take exactly one int. Output beyond 47 characters is cut off, not overrun.
std::string scoreText(const char* format, int score) {
    char buf[48];
    std::snprintf(buf, sizeof buf, format, score);
    return buf;
}

}  // namespace

// Builds the rows from the stored "HighScore" array, adds the player's own row once, and sorts by
// falling score. Empty text, a failed parse or an unexpected shape leaves just the own row, so the
// result is never empty.
std::vector<ScoreRow> levelPopupRows(const std::string& highScoreJson, const std::string& ownId,
                                     const std::string& ownName, int ownHighScore) {
    std::vector<ScoreRow> rows;
    ScoreRow own{ownId, ownName, ownHighScore};
    rapidjson::Document doc;
    if (!highScoreJson.empty() && engine::parseJson(highScoreJson, doc) && doc.IsObject()) {
        auto list = doc.FindMember("HighScore");
        if (list != doc.MemberEnd() && list->value.IsArray()) {
            for (const rapidjson::Value& e : list->value.GetArray()) {
                if (!e.IsObject()) continue;
                // A missing or non-string field reads as an empty string, so one malformed entry
                // does not stop the loop.
                auto text = [&e](const char* key) {
                    auto it = e.FindMember(key);
                    return it != e.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
                };
                // The range is tested before the cast because converting an out-of-range double to
                // int is undefined. 1234.9 gives 1234, 3e9 gives 2147483647, and a NaN or anything
                // at or below -2147483648 gives 0. A missing score also counts as 0.
                auto it = e.FindMember("score");
                double d = it != e.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : 0;
                // Truncated, and kept inside the integer range a score can hold.
                int score = !(d > -2147483648.0) ? 0 : d >= 2147483647.0 ? 2147483647 : static_cast<int>(std::trunc(d));
                std::string id = text("fb_id");
                // An entry with the player's id never becomes a second row; it can only lower the
                // own one. With 900 stored locally, a listed 700 ranks the player at 700, while a
                // listed 1200 leaves 900.
                if (id != ownId) {
                    rows.push_back(ScoreRow{id, text("name"), score});
                } else if (own.score > score) {
                    own.score = score;
                }
            }
        }
    }
    rows.push_back(own);
    // An exchange sort, highest first, which does not keep ties in order: A 5, B 5, C 7 ends as C,
    // B, A.
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j)
            if (rows[i].score < rows[j].score) std::swap(rows[i], rows[j]);
    return rows;
}

// popupKind_ keeps its last value after a popup goes away, so it counts only while the popup
// exists and is showing. The empty string is static because a reference is returned.
const std::string& MapLayer::popupKind() const {
    static const std::string none;
    ShopPopup* p = popup.get();
    return p && p->showing ? popupKind_ : none;
}

// The map tracks one popup at a time: a later call replaces the earlier popup and kind without
// closing anything.
void MapLayer::keepPopup(ShopPopup* p, const char* kind) {
    popup = p;
    popupKind_ = kind;
    GameEvents::report("popup", kind);
}

void MapLayer::openLevelPopup(Level* level) {
    ShopPopup* p = ShopPopup::create();
    if (!p || !level) return;
    // Must come before initHUD, which builds the panel as part of the popup; clearing afterwards
    // would take the panel away again.
    p->removeAllChildren();
    addChild(p, 40);
    keepPopup(p, "levelPopup");
    p->initHUD();
    p->show(this);
    Sprite* panel = p->panel;
    if (!panel) return;

    auto* store = UserDefault::getInstance();
    // Read before loadHighScore is called, and the rows are built once from this copy, so whatever
    // that call stores later does not change them.
    std::string friends = store->getStringForKey(keys::levelKey(keys::FRIENDS_HIGHSCORE, level->number), "");
    if (mapSocial().loadHighScore) mapSocial().loadHighScore(level->number);
    std::vector<ScoreRow> rows = levelPopupRows(friends, facebookID, name, level->highScore);
    // The own row is always there, so two rows mean at least one other player. Without a board the
    // stars sit 100 units lower, in the space it would take.
    bool board = rows.size() >= 2;

    char heading[32];
    std::snprintf(heading, sizeof heading, "Misson %d", level->number);
    label(panel, heading, "qua.ttf", 35, GREEN, Vec2(300, 511));
    const float xs[3] = {157, 287, 417};
    // With 2 stars, k = 1 and 2 show the lit picture and k = 3 the unlit one.
    for (int k = 1; k <= 3; ++k)
        picture(panel, level->stars >= k ? "popup_game/star_large_on.png" : "popup_game/star_large_off.png",
                Vec2(xs[k - 1], board ? 426.0f : 326.0f));

    picture(panel, "popup_game/board_bg.png", Vec2(295.5f, 96));
    Sprite* own = framedAvatar(panel, Vec2(97, 96));
    std::string user = store->getStringForKey(keys::USER_FACEBOOK, "");
    if (!user.empty() && own && mapSocial().downloadImage) mapSocial().downloadImage(own, avatarUrl(user));
    label(panel, name, "fontName.ttf", 30, GREY, Vec2(180, 116), Vec2(0, 0.5f));
    label(panel, scoreText("Score: %d", level->highScore), "qua.ttf", 20, GREY, Vec2(180, 86), Vec2(0, 0.5f));

    if (board) {
        const float bx[3] = {97, 287, 477};
        for (int k = 1; k <= 3; ++k) {
            float x = bx[k - 1];
            char badge[32];
            std::snprintf(badge, sizeof badge, "popup_game/%d.png", k);
            picture(panel, badge, Vec2(x - 40, 261));
            Sprite* avatarK = framedAvatar(panel, Vec2(x, 296));
            LabelTTF* nameK = label(panel, "---", "fontName.ttf", 20, GREY, Vec2(x, 211));
            LabelTTF* scoreK = label(panel, "Score :---", "qua.ttf", 20, GREY, Vec2(x, 191));
            // All three places are drawn with placeholders first; with two rows, the third keeps
            // its dashes.
            if (static_cast<size_t>(k) > rows.size()) continue;
            const ScoreRow& row = rows[static_cast<size_t>(k - 1)];
            // The player's own row has no id while nobody is logged in: it keeps the placeholders.
            if (row.fbId.empty()) continue;
            if (avatarK && mapSocial().downloadImage) mapSocial().downloadImage(avatarK, avatarUrl(row.fbId));
            if (nameK) nameK->setString(row.name);
            if (scoreK) scoreK->setString(scoreText("%d", row.score));
        }
    }

    // Set when the popup opens, not when play is pressed. Without a table, offsetY keeps its
    // earlier value.
    currentLevelIndex = level->number;
    if (mapTable) offsetY = mapTable->getContentOffset().y;

    MenuItemImage* playButton = MenuItemImage::create("popup_game/play.png", "popup_game/play_hover.png",
                                                      [this](Ref* s) { playGame(s); });
    if (playButton) {
        playButton->setPosition(500, 96);
        Menu* menu = Menu::create({playButton});
        menu->setPosition(0, 0);
        panel->addChild(menu, 1);
    }
}

// Uses the same frame as the level popup. Asking a friend is offered in either case, buying only
// when countLife is 0.
void MapLayer::openMainShop() {
    ShopPopup* p = ShopPopup::create();
    if (!p) return;
    p->removeAllChildren();
    addChild(p, 40);
    keepPopup(p, "lives");
    p->initHUD();
    p->show(this);
    Sprite* panel = p->panel;
    if (!panel) return;
    // The inner lambda copies `fn`, since the tap comes long after this method has returned.
    auto bigButton = [this, panel](int tag, const char* icon, const char* text, Vec2 at, void (MapLayer::*fn)(Ref*)) {
        MenuItemImage* item = MenuItemImage::create("popup_game/btn_shopfb.png", "popup_game/btn_shopfbhver.png",
                                                    [this, fn](Ref* s) { (this->*fn)(s); });
        if (!item) return;
        item->setTag(tag);
        item->setPosition(at);
        picture(item, icon, Vec2(71, 68));
        label(item, text, "qua.ttf", 40, Color3B{255, 255, 255}, Vec2(300, 68));
        Menu* menu = Menu::create({item});
        menu->setPosition(0, 0);
        panel->addChild(menu, 1);
    };
    if (countLife != 0) {
        label(panel, "Get more lifes", "qua.ttf", 35, GREEN, Vec2(300, 511));
        picture(panel, "heart.png", Vec2(300, 400));
    } else {
        label(panel, "No more lifes", "qua.ttf", 35, GREEN, Vec2(300, 511));
        bigButton(2, "popup_game/shop.png", "Buy life", Vec2(300, 300), &MapLayer::openShop);
    }
    bigButton(3, "popup_game/fbs.png", "Ask Friend", Vec2(300, 130), &MapLayer::requestFriend);
}

// Reached from the buy button, this does not close the lives popup; the map merely tracks the
// store from here on. initShopData runs last, once initHUD has built the panel.
void MapLayer::openShop(Ref*) {
    ShopPopup* p = ShopPopup::create();
    if (!p) return;
    keepPopup(p, "store");
    addChild(p, 40);
    p->show(this);
    p->initHUD();
    p->initShopData();
}

// The hook supplies the popup, and initHUD is virtual, so a subclass can build its own content.
// Without a hook or a popup, nothing opens and the tracked popup stays.
void MapLayer::openMail(Ref*) {
    if (!mapSocial().createRequestsPopup) return;
    ShopPopup* p = mapSocial().createRequestsPopup();
    if (!p) return;
    keepPopup(p, "requests");
    addChild(p, 40);
    p->show(this);
    p->initHUD();
}

void MapLayer::requestFriend(Ref*) {
    if (mapSocial().requestFriend) mapSocial().requestFriend();
}

void MapLayer::playGame(Ref*) { play(); }
