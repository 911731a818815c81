// The home screen: its build after loading, the log-in button rule, the restored identity,
// the layout scale, the buttons and the back key; and the way from home to the map.
#include "../GameTestSupport.h"

#include "engine/scene/Transition.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/app/Config.h"
#include "game/app/SplashScene.h"
#include "game/app/StoredKeys.h"
#include "game/map/MapLayer.h"

namespace {

// Drives the real home scene through frames and touches and checks it from outside. Set-up puts
// the shared globals back to a new player's values, then openHome() builds the scene and runs
// frames until it reports itself built. Tests then tap points given relative to layoutMain, so the
// taps follow its scale, and read the results from the store, Config and the running scene.
// Anything a test wants the home screen to load must be stored before openHome() is called.
class HomeTest : public gametest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(std::string(PQ_DATA_DIR) + "/");
        facebookID.clear();
        name = "Player";
        gameID.clear();
        currentLevelIndex = 1;
        currentLevelSuccess = -1;
    }
    engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    SplashScene* openHome() {
        engine::Scene* s = SplashScene::scene();
        home = static_cast<SplashScene*>(s->getChildren()[0]);
        run(s);
        // Loading needs real time as well as frames, hence the sleep. The loop gives up after 2000
        // rounds, about 4 seconds of sleeping, and the caller then gets nullptr instead of a hang.
        for (int i = 0; i < 2000 && !home->isBuilt(); ++i) {
            frames(1);
            if (!home->isBuilt()) usleep(2000);
        }
        return home->isBuilt() ? home : nullptr;
    }
    void tap(engine::Vec2 p) {
        director->dispatchTouch(0, 0, p);
        director->dispatchTouch(2, 0, p);
        frames(1);
    }
    // The design point of a point of layoutMain.
    engine::Vec2 inMain(engine::Vec2 p) { return layoutMain->convertToWorldSpace(p); }
    // Gives nullptr while a fade runs, because the running scene is then the transition and not
    // the map's own scene.
    MapLayer* runningMap() {
        engine::Scene* s = director->getRunningScene();
        return s && !s->getChildren().empty() ? dynamic_cast<MapLayer*>(s->getChildren()[0]) : nullptr;
    }

    SplashScene* home = nullptr;
};

TEST_F(HomeTest, TheLogInButtonIsOnlyForPlayersWhoNeverLoggedIn) {
    struct Case {
        const char* user;
        bool loginShown;
    };
    for (const Case& k : {Case{"", true}, Case{"1234567", false}}) {
        store()->setStringForKey(keys::USER_FACEBOOK, k.user);
        store()->setStringForKey(keys::NAME, "Mia");
        store()->setStringForKey(keys::GAME_ID, "g-42");
        // Emptied in each round so that the value checked below can only have come from the store.
        facebookID.clear();
        ASSERT_NE(openHome(), nullptr);
        EXPECT_EQ(home->hasLoginButton(), k.loginShown);
        EXPECT_EQ(facebookID, k.user);
        EXPECT_EQ(name, "Mia");
        EXPECT_EQ(gameID, "g-42");
        size_t items = 0;
        for (engine::Node* n : layoutMain->getChildren())
            if (dynamic_cast<engine::Menu*>(n)) items = n->getChildrenCount();
        EXPECT_EQ(items, k.loginShown ? 6u : 5u);
    }
}

TEST_F(HomeTest, StartingClearsTheLivesFlags) {
    store()->setBoolForKey(keys::ON_PAUSE, true);
    store()->setBoolForKey(keys::NO_LIFE, true);
    ASSERT_NE(openHome(), nullptr);
    // The default is true, so a key that was merely removed would fail here: false must really be
    // stored.
    EXPECT_FALSE(store()->getBoolForKey(keys::ON_PAUSE, true));
    EXPECT_FALSE(store()->getBoolForKey(keys::NO_LIFE, true));
}

class HomeScaleTest : public HomeTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        // The frame size has to be set before the base set-up runs.
        frameW = GetParam().first;
        frameH = GetParam().second;
        HomeTest::SetUp();
    }
};

TEST_P(HomeScaleTest, ShortScreensShrinkTheMiddleAndTheSwitchesWaitForTheFoldOut) {
    ASSERT_NE(openHome(), nullptr);
    float winH = director->getWinSize().height;
    // The scale drops below 1 once winH is under 1008. A winH of 960 leaves (960 - 770) / 2 = 95,
    // so the scale is 562 / 770, about 0.73; 1280 leaves 255 and keeps 1.
    float expected = (winH - 770) / 2 < 119 ? (winH - 398) / 770 : 1;
    EXPECT_FLOAT_EQ(home->layoutScale(), expected);
    EXPECT_FLOAT_EQ(layoutMain->getScale(), expected);
    frames(100);  // the intro has played
    engine::Rect v = engine::VisibleRect::getVisibleRect();
    bool music = Config::getConfig()->musicOn;
    // Folded: the switch ignores the tap.
    tap(inMain(engine::Vec2(v.getMaxX() - 75, v.getMaxY() - 200)));
    EXPECT_EQ(Config::getConfig()->musicOn, music);
    tap(inMain(engine::Vec2(v.getMaxX() - 75, v.getMaxY() - 75)));
    frames(4);  // still fading in: ignored
    // Five frames after the fold-out was tapped, counting the one inside tap(); the tap that works
    // comes at sixteen.
    tap(inMain(engine::Vec2(v.getMaxX() - 75, v.getMaxY() - 200)));
    EXPECT_EQ(Config::getConfig()->musicOn, music);
    frames(10);
    tap(inMain(engine::Vec2(v.getMaxX() - 75, v.getMaxY() - 200)));
    EXPECT_EQ(Config::getConfig()->musicOn, !music);
    // The old value is the default, so a switch that never reached the store would fail.
    EXPECT_EQ(store()->getBoolForKey(keys::SOUND_BG, music), !music);
    // Config is shared, so the setting is put back.
    Config::getConfig()->musicOn = music;
}

INSTANTIATE_TEST_SUITE_P(Screens, HomeScaleTest,
                         ::testing::Values(std::make_pair(640, 960), std::make_pair(720, 1280)));

TEST_F(HomeTest, PlayAndTheHiddenAreaOpenTheMapThroughAFade) {
    struct Case {
        const char* what;
        float y;  // below the top of layoutMain
    };
    for (const Case& k : {Case{"play", 750}, Case{"the area around the star", 650}}) {
        ASSERT_NE(openHome(), nullptr);
        frames(100);
        engine::Rect v = engine::VisibleRect::getVisibleRect();
        tap(inMain(engine::Vec2(v.getMidX(), v.getMaxY() - k.y)));
        EXPECT_NE(dynamic_cast<engine::TransitionFade*>(director->getRunningScene()), nullptr) << k.what;
        // Home's logo has already left the cache while the fade is still running.
        EXPECT_EQ(engine::TextureCache::getInstance()->textureForKey("home_ui/home_logo.png"), nullptr);
        // Long enough for the fade to finish and the map's scene to become the running one.
        frames(40);
        EXPECT_NE(runningMap(), nullptr) << k.what;
    }
    // Back from the map comes home without a fade; back at home ends the program.
    director->dispatchBackKey();
    frames(1);
    ASSERT_FALSE(director->getRunningScene()->getChildren().empty());
    EXPECT_NE(dynamic_cast<SplashScene*>(director->getRunningScene()->getChildren()[0]), nullptr);
    EXPECT_FALSE(director->hasEnded());
    director->dispatchBackKey();
    EXPECT_TRUE(director->hasEnded());
}

}  // namespace
