// The world map on the real "map.json" and slices: where it opens, the avatar, the drag
// limits, the lives heart, and what touching a level does.
#include "../GameTestSupport.h"

#include "engine/scene/Transition.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/app/StoredKeys.h"
#include "game/map/Level.h"
#include "game/map/LevelPopupRows.h"
#include "game/map/MapLayer.h"
#include "game/map/MapReadout.h"
#include "game/map/Progress.h"
#include "game/bridge/ShopPopup.h"
#include "game/app/Config.h"
#include "game/app/SplashScene.h"
#include "engine/ui/Menu.h"
#include <cmath>
#include <optional>

namespace {

class MapTest : public gametest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        files->addSearchPath(std::string(PQ_DATA_DIR) + "/");
        currentLevelIndex = 1;
        currentLevelSuccess = -1;
        lastLevelSuccess = 0;
        offsetY = 0;
        countLife = 0;
    }
    void TearDown() override {
        map = nullptr;
        LevelTest::TearDown();
    }
    engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    // Levels 1..n completed with `stars`, level n+1 open.
    void wonUpTo(int n, int stars = 2) {
        for (int i = 1; i <= n; ++i) saveMap(i, stars, 1000 * i, false);
    }
    MapLayer* openMap() {
        engine::Scene* s = MapLayer::scene();
        map = static_cast<MapLayer*>(s->getChildren()[0]);
        run(s);
        frames(1);
        return map;
    }
    Level* level(int number) {
        for (const auto& l : map->getLevels())
            if (l->number == number) return l.get();
        return nullptr;
    }
    // A tap at a design point (y up).
    void tap(engine::Vec2 p) {
        director->dispatchTouch(0, 0, p);
        director->dispatchTouch(2, 0, p);
        frames(1);
    }
    // A one-finger vertical drag by dy in steps.
    void drag(engine::Vec2 from, float dy) {
        director->dispatchTouch(0, 0, from);
        for (int i = 1; i <= 10; ++i) {
            director->dispatchTouch(1, 0, from + engine::Vec2(0, dy * static_cast<float>(i) / 10));
            frames(1);
        }
        director->dispatchTouch(2, 0, from + engine::Vec2(0, dy));
        frames(1);
    }
    float scrollY() { return map->getTable()->getContentOffset().y; }
    std::string text(engine::LabelTTF* l) { return l ? l->getString() : "<none>"; }

    MapLayer* map = nullptr;
};

TEST_F(MapTest, EveryLevelOfTheDescriptionGetsAButtonAndOnlyLevelOneStartsOpen) {
    openMap();
    ASSERT_EQ(map->getLevels().size(), 60u);
    EXPECT_EQ(level(1)->state, 1);
    EXPECT_EQ(level(2)->state, 2);
    EXPECT_EQ(level(1)->mapPosition, engine::Vec2(300, 45));
    // Only the pieces in sight are cells; level 1 stands in piece 0, the bottom one.
    auto* piece = dynamic_cast<MapPiece*>(level(1)->getParent());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->index, 0);
    EXPECT_EQ(piece->getZOrder(), 13);
    EXPECT_EQ(level(1)->getPosition(), engine::Vec2(300, 45));
    EXPECT_EQ(level(60)->getParent(), nullptr) << "the top of the map is out of sight";
}

TEST_F(MapTest, TheMapOpensAtTheLevelReachedOrWhereItWasLeft) {
    struct Case {
        int won;
        float savedOffset;
        int expectedLast;
        float expectedOffset;
    };
    for (const Case& k : {Case{25, 0, 25, -1920}, Case{9, -500, 9, -500}, Case{10, -300, 10, -300},
                          Case{11, 0, 11, -960}}) {
        std::filesystem::remove(dir + "store.sqlite");
        engine::UserDefault::destroyInstance();
        engine::UserDefault::getInstance()->setStoreFile(dir + "store.sqlite");
        wonUpTo(k.won);
        offsetY = k.savedOffset;
        openMap();
        EXPECT_EQ(lastLevelSuccess, k.expectedLast) << k.won;
        EXPECT_FLOAT_EQ(offsetY, k.expectedOffset) << k.won;
        EXPECT_FLOAT_EQ(scrollY(), k.expectedOffset) << k.won;
        // Offset -1920 shows the third piece at the bottom of the screen.
        if (k.won == 25) {
            EXPECT_NE(map->getTable()->cellAtIndex(2), nullptr);
        }
    }
}

// The map opens on the piece of the level reached counted in tens, so the description
// file must put levels 1-10 in piece 0, 11-20 in piece 1 and so on, buttons (with the
// stars on top and the avatar hanging below the foot) apart and inside the screen.
TEST_F(MapTest, EachPieceHoldsTenLevelsWhoseButtonsKeepApart) {
    openMap();
    const auto& levels = map->getLevels();
    ASSERT_EQ(levels.size(), 60u);
    for (size_t i = 0; i < levels.size(); ++i) {
        engine::Vec2 a = levels[i]->mapPosition;
        int piece = static_cast<int>(std::ceil(a.y / MAP_SLICE_HEIGHT)) - 1;
        EXPECT_EQ(piece, static_cast<int>(i / 10)) << "level " << i + 1;
        float inPiece = a.y - static_cast<float>(piece) * MAP_SLICE_HEIGHT;
        EXPECT_GE(inPiece - 40, 0) << "level " << i + 1 << ": the avatar would hang into the piece below";
        EXPECT_LE(inPiece + 102, 960) << "level " << i + 1 << ": the stars would leave the screen";
        EXPECT_GE(a.x - 52, 20) << "level " << i + 1;
        EXPECT_LE(a.x + 52, 620) << "level " << i + 1;
        for (size_t j = i + 1; j < levels.size(); ++j) {
            engine::Vec2 b = levels[j]->mapPosition;
            EXPECT_TRUE(std::fabs(a.x - b.x) >= 104 || std::fabs(a.y - b.y) >= 142)
                << "levels " << i + 1 << " and " << j + 1 << " overlap";
        }
    }
}

TEST_F(MapTest, TheLevelReachedStandsInSightAndClearOfTheCornerButtons) {
    for (auto [w, h] : {std::pair{640, 960}, std::pair{720, 1280}}) {
        director->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        director->setDesignResolutionSize(640, static_cast<float>(h * 640 / w), engine::ResolutionPolicy::ExactFit);
        engine::VisibleRect::reset();
        engine::Rect visible = engine::VisibleRect::getVisibleRect();
        for (int reached = 0; reached < 60; ++reached) {
            // Back from level reached + 1 (or, at first start, that level is the open one).
            currentLevelIndex = reached + 1;
            offsetY = 0;
            openMap();
            ASSERT_EQ(lastLevelSuccess, reached);
            // Up to position 10 the map opens where it was left (here the bottom), which
            // leaves level 11 just above the screen.
            if (reached == 10) continue;
            ASSERT_EQ(map->avatar->getParent(), map->getLevels()[static_cast<size_t>(reached)].get());
            // The avatar's level, and the next one when it stands in the same piece or the
            // taller screen shows the foot of the piece above.
            for (int at : {reached, reached + 1}) {
                if (at == 60 || (at != reached && at / 10 != reached / 10 && h == 960)) continue;
                Level* l = map->getLevels()[static_cast<size_t>(at)].get();
                ASSERT_NE(l->getParent(), nullptr) << "level " << at + 1 << " at " << w << "x" << h;
                float foot = at == reached ? -40.f : 0.f;  // the avatar hangs below the foot
                for (float x : {-52.f, -26.f, 0.f, 26.f, 52.f}) {
                    for (float y : {foot, 31.f, 66.f, 102.f}) {
                        engine::Vec2 p = l->convertToWorldSpace(engine::Vec2(x, y));
                        EXPECT_TRUE(visible.containsPoint(p)) << "level " << at + 1 << " at " << w << "x" << h
                                                              << ": (" << x << ", " << y << ") off screen";
                        EXPECT_FALSE(map->hudTakes(p)) << "level " << at + 1 << " at " << w << "x" << h << ": ("
                                                       << x << ", " << y << ") under a button";
                    }
                }
            }
        }
    }
}

TEST_F(MapTest, AfterWinningLevelSevenTheAvatarStandsOnItAndItsStarsGrowIn) {
    wonUpTo(6);
    saveMap(7, 3, 5000, false);
    currentLevelIndex = 7;
    currentLevelSuccess = 7;
    offsetY = 0;  // level 7 stands in the bottom piece
    openMap();
    EXPECT_EQ(lastLevelSuccess, 6);
    EXPECT_EQ(map->avatar->getParent(), level(7));
    EXPECT_EQ(level(7)->stars, 3);
    EXPECT_EQ(level(8)->state, 1);
    int growing = 0;
    for (engine::Node* child : level(7)->getChildren())
        if (child->numberOfRunningActions() > 0 && child->getScale() < 1) ++growing;
    EXPECT_EQ(growing, 3);
    frames(60);  // 2 s: all three have grown
    for (engine::Node* child : level(7)->getChildren()) EXPECT_EQ(child->numberOfRunningActions(), 0u);

    // At first start the avatar stands on the last open level.
    currentLevelIndex = 1;
    currentLevelSuccess = -1;
    openMap();
    EXPECT_EQ(map->avatar->getParent(), level(8));
}

TEST_F(MapTest, TheMapCannotBeDraggedPastEitherEnd) {
    openMap();
    ASSERT_FLOAT_EQ(scrollY(), 0);  // the bottom end in view
    engine::Vec2 middle(320, 500);
    drag(middle, 300);  // finger up: would lift the map's bottom off the screen
    EXPECT_FLOAT_EQ(scrollY(), 0);
    drag(middle, -300);  // finger down: scrolls towards the top
    EXPECT_LT(scrollY(), -200);
    float top = map->getTable()->minContainerOffset().y;
    EXPECT_FLOAT_EQ(top, 960 - 12480);
    map->getTable()->setContentOffset(engine::Vec2(0, top));
    drag(middle, -300);
    EXPECT_FLOAT_EQ(scrollY(), top);
    drag(middle, 300);
    EXPECT_GT(scrollY(), top + 200);
}

TEST_F(MapTest, TheHeartShowsTheCreditedLivesAndTheCountdownRuns) {
    struct Case {
        std::optional<int> life;
        double awayFor;
        const char* lives;
        const char* countdown;
    };
    for (const Case& k : {Case{{}, -1, "5", "FULL"}, Case{2, 1000, "3", "13:20"}, Case{1, 2700, "4", "15:00"},
                          Case{0, 36000, "5", "FULL"}}) {
        engine::UserDefault::destroyInstance();
        std::filesystem::remove(dir + "store.sqlite");
        store()->setStoreFile(dir + "store.sqlite");
        if (k.life) store()->setIntegerForKey(keys::LIFE, *k.life);
        if (k.awayFor >= 0) store()->setDoubleForKey(keys::LAST_TIME, engine::Clock::seconds() - k.awayFor);
        openMap();
        EXPECT_EQ(text(map->livesLabel), k.lives);
        EXPECT_EQ(text(map->countdownLabel), k.countdown);
    }
    // Four lives: 15:00 and running one second a second; one frame of 3 s moves it by one.
    frames(31);
    EXPECT_EQ(text(map->countdownLabel), "FULL");
    map->addLife(-1);
    EXPECT_EQ(countLife, 4);
    map->secondsToNextLife = 900;
    map->tickAccumulator = 0;
    frames(1, 3.0f);
    EXPECT_EQ(text(map->countdownLabel), "14:59");
    // addLife at 4 fills up; at 2 the countdown keeps running.
    map->addLife(1);
    EXPECT_EQ(text(map->countdownLabel), "FULL");
    EXPECT_DOUBLE_EQ(store()->getDoubleForKey(keys::LAST_TIME, -1), 0);
    countLife = 1;
    map->secondsToNextLife = 400;
    map->countdownLabel->setString(countdownText(400));
    map->addLife(1);
    EXPECT_EQ(text(map->livesLabel), "2");
    EXPECT_EQ(text(map->countdownLabel), "06:40");
}

TEST_F(MapTest, TouchingALevelStartsItOpensTheLevelPopupOrTheLivesPopup) {
    wonUpTo(2);  // levels 1, 2 won, 3 open
    store()->setIntegerForKey(keys::LIFE, 2);
    openMap();
    ASSERT_EQ(countLife, 2);

    // A won level with lives: the level popup, without friends: stars at y 326, no board.
    Level* two = level(2);
    tap(two->convertToWorldSpace(engine::Vec2(0, 30)));
    ASSERT_EQ(map->popupKind(), "levelPopup");
    ShopPopup* popup = map->currentPopup();
    int stars = 0, badges = 0;
    for (engine::Node* n : popup->panel->getChildren()) {
        if (n->getPositionY() == 326) ++stars;
        if (n->getPositionY() == 261) ++badges;
    }
    EXPECT_EQ(stars, 3);
    EXPECT_EQ(badges, 0);
    EXPECT_EQ(currentLevelIndex, 2);
    // The map under it is paused and the popup swallows touches on the map.
    tap(level(3)->convertToWorldSpace(engine::Vec2(0, 30)));
    EXPECT_EQ(countLife, 2);
    // Close: the panel slides out and the popup goes.
    tap(popup->panel->convertToWorldSpace(engine::Vec2(530, 680)));
    frames(40);
    EXPECT_EQ(map->currentPopup(), nullptr);

    // An open level never won, with lives: it starts at once and costs a life.
    tap(level(3)->convertToWorldSpace(engine::Vec2(0, 30)));
    EXPECT_EQ(countLife, 1);
    EXPECT_EQ(currentLevelIndex, 3);
    EXPECT_EQ(store()->getIntegerForKey(keys::LIFE, -1), 1);
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(director->getRunningScene()), nullptr);
    // The back key during the fade does not cut it short.
    director->dispatchBackKey();
    frames(40);
    ASSERT_FALSE(director->getRunningScene()->getChildren().empty());
    EXPECT_NE(dynamic_cast<GameScene*>(director->getRunningScene()->getChildren()[0]), nullptr);

    // Without lives: the lives popup with "No more lifes" and the buy button.
    store()->setIntegerForKey(keys::LIFE, 0);
    store()->setDoubleForKey(keys::LAST_TIME, static_cast<double>(engine::Clock::seconds()));
    openMap();
    ASSERT_EQ(countLife, 0);
    tap(level(3)->convertToWorldSpace(engine::Vec2(0, 30)));
    ASSERT_EQ(map->popupKind(), "lives");
    std::vector<std::string> texts;
    int buttons = 0;
    for (engine::Node* n : map->currentPopup()->panel->getChildren()) {
        if (auto* l = dynamic_cast<engine::LabelTTF*>(n)) texts.push_back(l->getString());
        if (dynamic_cast<engine::Menu*>(n)) buttons += static_cast<int>(n->getChildrenCount());
    }
    EXPECT_EQ(texts, std::vector<std::string>{"No more lifes"});
    EXPECT_EQ(buttons, 3) << "close, buy and ask";
}

TEST_F(MapTest, NoLifeFlagOpensTheLivesPopupOnceWithTheHeartWhenLivesCameBack) {
    store()->setIntegerForKey(keys::LIFE, 0);
    store()->setDoubleForKey(keys::LAST_TIME, engine::Clock::seconds() - 1000.0);
    store()->setBoolForKey(keys::NO_LIFE, true);
    openMap();
    EXPECT_EQ(map->popupKind(), "lives");
    EXPECT_FALSE(store()->getBoolForKey(keys::NO_LIFE, true));
    std::vector<std::string> texts;
    for (engine::Node* n : map->currentPopup()->panel->getChildren())
        if (auto* l = dynamic_cast<engine::LabelTTF*>(n)) texts.push_back(l->getString());
    EXPECT_EQ(texts, std::vector<std::string>{"Get more lifes"});
    // The map stays paused under it even after entering the stage: its clock stands.
    std::string before = text(map->countdownLabel);
    frames(90);
    EXPECT_EQ(text(map->countdownLabel), before);
    openMap();
    EXPECT_EQ(map->popupKind(), "");
}

TEST_F(MapTest, TheLevelPopupRanksFriendsAndThePlayerRow) {
    struct Case {
        const char* what;
        std::string json;
        int own;
        std::vector<int> scores;
    };
    const std::string two = R"({"HighScore":[{"name":"Ann","fb_id":"11","score":5000},{"name":"Bo","fb_id":"12","score":12000}]})";
    const Case cases[] = {
        {"two friends", two, 8000, {12000, 8000, 5000}},
        {"own id, lower on the server",
         R"({"HighScore":[{"name":"Me","fb_id":"99","score":3000},{"name":"Ann","fb_id":"11","score":5000}]})", 8000,
         {5000, 3000}},
        {"own id, higher on the server", R"({"HighScore":[{"name":"Me","fb_id":"99","score":9000}]})", 8000, {8000}},
        {"malformed", "{\"HighScore\":[", 8000, {8000}},
        {"equal scores stay in order",
         R"({"HighScore":[{"name":"A","fb_id":"1","score":700},{"name":"B","fb_id":"2","score":700}]})", 100,
         {700, 700, 100}},
    };
    for (const Case& k : cases) {
        std::vector<ScoreRow> rows = levelPopupRows(k.json, "99", "Me", k.own);
        std::vector<int> scores;
        for (const ScoreRow& r : rows) scores.push_back(r.score);
        EXPECT_EQ(scores, k.scores) << k.what;
    }
    std::vector<ScoreRow> rows = levelPopupRows(
        R"({"HighScore":[{"name":"A","fb_id":"1","score":700},{"name":"B","fb_id":"2","score":700}]})", "99", "Me", 1);
    EXPECT_EQ(rows[0].name, "A");
    EXPECT_EQ(rows[2].fbId, "99");

    // On the map: a board of three rows, stars raised to 426, the strip keeps the local score.
    wonUpTo(3);
    store()->setStringForKey(keys::levelKey(keys::FRIENDS_HIGHSCORE, 2), two);
    store()->setIntegerForKey(keys::LIFE, 3);
    openMap();
    level(2)->onLevelClicked(nullptr);
    ASSERT_EQ(map->popupKind(), "levelPopup");
    std::vector<std::string> labels;
    int raised = 0;
    for (engine::Node* n : map->currentPopup()->panel->getChildren()) {
        if (auto* l = dynamic_cast<engine::LabelTTF*>(n)) labels.push_back(l->getString());
        if (n->getPositionY() == 426) ++raised;
    }
    EXPECT_EQ(raised, 3);
    // Friends' rows 1 and 2 are filled; the player's own row (third) has no id offline: placeholders.
    EXPECT_EQ(labels, (std::vector<std::string>{"Misson 2", "Player", "Score: 2000", "Bo", "12000", "Ann", "5000",
                                                "---", "Score :---"}));
}

TEST_F(MapTest, BackGoesHomeAndTheFoldedSwitchIgnoresTaps) {
    openMap();
    bool music = Config::getConfig()->musicOn;
    engine::Rect v = engine::VisibleRect::getVisibleRect();
    tap(engine::Vec2(v.getMaxX() - 75, v.getMaxY() - 200));
    EXPECT_EQ(Config::getConfig()->musicOn, music);
    tap(engine::Vec2(v.getMaxX() - 75, v.getMaxY() - 75));  // unfold
    frames(10);
    tap(engine::Vec2(v.getMaxX() - 75, v.getMaxY() - 200));
    EXPECT_EQ(Config::getConfig()->musicOn, !music);
    EXPECT_EQ(store()->getBoolForKey(keys::SOUND_BG, music), !music);
    Config::getConfig()->musicOn = music;
    director->dispatchBackKey();
    frames(2);
    auto& kids = director->getRunningScene()->getChildren();
    ASSERT_FALSE(kids.empty());
    EXPECT_NE(dynamic_cast<SplashScene*>(kids[0]), nullptr);
}

TEST_F(MapTest, TheHeartWinsOverALevelScrolledUnderIt) {
    wonUpTo(11);
    store()->setIntegerForKey(keys::LIFE, 3);
    offsetY = 0;
    openMap();
    // Level 12 stands at (180, 1050): scrolled so that its button lies under the heart, and
    // its piece re-entering the stage after the heart's menu.
    map->getTable()->setContentOffset(engine::Vec2(0, -5000));
    frames(1);
    map->getTable()->setContentOffset(engine::Vec2(0, -(1050 - 880)));
    frames(1);
    ASSERT_NE(level(12)->getParent(), nullptr);
    engine::Vec2 onBoth(180, 905);
    ASSERT_TRUE(map->hudTakes(onBoth));
    tap(onBoth);
    EXPECT_EQ(map->popupKind(), "store");
    EXPECT_EQ(currentLevelIndex, 1) << "level 12 was not touched";
}

TEST_F(MapTest, ABrokenDescriptionFileGivesAMapWithoutThoseButtons) {
    struct Case {
        const char* what;
        const char* json;  // null: no file
        size_t buttons;
    };
    const Case cases[] = {
        {"not JSON", "{\"layers\": [", 0},
        {"one layer only", R"({"layers":[{"objects":[]}]})", 0},
        {"objects not an array", R"({"layers":[{},{"objects":7}]})", 0},
        {"odd objects", R"({"layers":[{},{"objects":[3,{"name":""},{"name":"abc","x":10,"y":100},
            {"name":"2","x":"wide","y":12480},{"name":"3","x":1e300,"y":-5}]}]})", 3},
    };
    for (const Case& k : cases) {
        std::ofstream(dir + "map.json") << k.json;
        openMap();
        EXPECT_EQ(map->getLevels().size(), k.buttons) << k.what;
        frames(2);
    }
    // A name that is no number reads as level 0, locked; a level at height 0 is in no piece.
    EXPECT_EQ(map->getLevels()[0]->number, 0);
    EXPECT_EQ(map->getLevels()[0]->state, 2);
    EXPECT_EQ(map->getLevels()[1]->mapPosition.y, 0);
    EXPECT_EQ(map->getLevels()[1]->getParent(), nullptr);
}

TEST_F(MapTest, ToolsReadTheSceneNameAndTheMapsRecord) {
    wonUpTo(1, 3);
    store()->setIntegerForKey(keys::LIFE, 2);
    openMap();
    EXPECT_EQ(runningSceneName(), "map");
    ASSERT_EQ(runningMap(), map);
    MapReadout r = readMap(*map);
    EXPECT_EQ(r.lives, 2);
    EXPECT_EQ(r.countdown, "15:00");
    EXPECT_FLOAT_EQ(r.mapOffset, 0);
    ASSERT_EQ(r.levels.size(), 60u);
    EXPECT_EQ(r.levels[0].state, 0);
    EXPECT_EQ(r.levels[0].stars, 3);
    EXPECT_EQ(r.levels[0].highscore, 1000);
    EXPECT_EQ(r.levels[1].state, 1);
    EXPECT_EQ(r.levels[2].state, 2);
    level(2)->onLevelClicked(nullptr);
    frames(1);
    EXPECT_EQ(runningSceneName(), "fade");
    frames(40);
    EXPECT_EQ(runningSceneName(), "level");
    EXPECT_EQ(runningMap(), nullptr);
}

}  // namespace
