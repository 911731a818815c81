// Launch, the background hooks, the loading layer and the modal popup.
#include "../GameTestSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/platform/Services.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "game/app/Config.h"
#include "game/app/GameApplication.h"
#include "game/app/GamePopup.h"
#include "game/app/LoadingLayer.h"
#include "game/app/LoadingListener.h"
#include "game/app/MusicManager.h"

namespace {

// Adds nothing to LevelTest; the name only groups these tests. Each one starts from its SetUp: an
// own scratch directory and store, a set clock and a 640 x 960 frame on the null renderer.
class AppTest : public gametest::LevelTest {};

// The width is pinned to 640 and the height follows the screen's shape with the fraction dropped:
// 720 x 1280 gives 1280 * 640 / 720 = 1137.8, so 1137, and 1080 x 1920 has the same shape and the
// same answer.
TEST_F(AppTest, TheDesignAreaIs640WideAndFollowsTheScreen) {
    struct Case {
        int w, h;
        float designH;
    };
    for (const Case& k : {Case{640, 960, 960}, Case{720, 1280, 1137}, Case{1080, 1920, 1137}}) {
        // A fresh director: at launch the visible size is still the screen's size.
        director->setRenderer(nullptr);
        engine::Director::destroyInstance();
        // The fixture's pointer went stale with the destroyed director, and TearDown and the
        // helpers work on the current one, so it must be fetched again before use.
        director = engine::Director::getInstance();
        director->setRenderer(&renderer);
        director->setFrameSize(static_cast<float>(k.w), static_cast<float>(k.h));
        GameApplication app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(director->getWinSize().width, 640);
        EXPECT_EQ(director->getWinSize().height, k.designH) << k.w << "x" << k.h;
        EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    }
}

TEST_F(AppTest, BackgroundAndForegroundLeaveTheLevelWhereItWas) {
    gametest::LevelPlan s;
    s.layers["jewel"] = gametest::quietField();
    s.layers["gen"] = gametest::genOnTop();
    ASSERT_TRUE(build(s));
    auto* store = engine::UserDefault::getInstance();
    auto* audio = engine::AudioEngine::getInstance();
    GameApplication app;
    int moves = view().limitLeft();
    // Read straight from the turn cycle and later compared for equality: even one frame's worth of
    // idle time counted in the background would show.
    float idle = game->cycle.idleSeconds;
    app.applicationDidEnterBackground();
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("last_time", 0), static_cast<double>(engine::Clock::seconds()));
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    frames(300);  // the app is stopped: nothing advances
    EXPECT_EQ(view().limitLeft(), moves);
    EXPECT_EQ(game->cycle.idleSeconds, idle);
    struct Case {
        bool musicOn;
    };
    for (const Case& k : {Case{false}, Case{true}}) {
        Config::getConfig()->musicOn = k.musicOn;
        // Cleared on each pass, so a true read afterwards can only come from this foreground call
        // and not from the pass before.
        store->setBoolForKey("onpause", false);
        app.applicationWillEnterForeground();
        EXPECT_TRUE(store->getBoolForKey("onpause", false));
        EXPECT_EQ(audio->isBackgroundMusicPlaying(), k.musicOn);
        // Each pass ends in the background, so the next foreground call starts from the same state
        // whatever the music switch was.
        app.applicationDidEnterBackground();
    }
    // The loop left the app in the background; this last return must set the director animating
    // again.
    app.applicationWillEnterForeground();
    frames(1);
    EXPECT_TRUE(director->isAnimating());
}

// Counts the calls instead of keeping a flag, so a list reported finished twice in a row would
// show as 2.
class Listener : public LoadingListener {
public:
    void onLoadSuccess() override { ++calls; }
    int calls = 0;
};

TEST_F(AppTest, ALoadingListFinishesOnceEveryPictureIsIn) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        bool atOnce;
    };
    // Nothing here loads select.png first, so the second case counts on it being in the texture
    // cache already. The third lists a missing picture twice, and both entries must be counted for
    // the totals to meet.
    const Case cases[] = {
        {"empty list", {}, true},
        {"all cached", {"select.png", "select.png"}, true},
        {"one not cached, listed twice", {"select.png", "btn_back.png", "btn_back.png"}, false},
    };
    // The cache outlives single tests, so an earlier one may have left this picture in it; the
    // third case would then finish at once and fail.
    engine::TextureCache::getInstance()->removeTextureForKey("btn_back.png");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Listener listener;
        engine::Scene* scene = engine::Scene::create();
        run(scene);
        LoadingLayer* layer = LoadingLayer::create();
        scene->addChild(layer);
        layer->setListener(&listener);
        layer->loadingStart(k.files);
        EXPECT_EQ(listener.calls, k.atOnce ? 1 : 0);
        // Pictures decode on a worker thread, which needs real time as well as frames: 500 rounds
        // of 2 ms allow at least a second. Lists that finished at once skip the loop.
        for (int i = 0; i < 500 && listener.calls == 0; ++i) {
            frames(1);
            usleep(2000);
        }
        EXPECT_EQ(listener.calls, 1);
        EXPECT_EQ(layer->loadedCount, layer->totalCount);
        EXPECT_EQ(layer->loadingLabel, nullptr);
        // The listener lives on this pass's stack while the layer stays in the running scene, so
        // the link is cut before the listener goes out of scope.
        layer->setListener(nullptr);
    }
}

TEST_F(AppTest, APopupPausesTheSceneUnderItAndSwallowsTouches) {
    gametest::LevelPlan s;
    s.layers["jewel"] = gametest::quietField();
    s.layers["gen"] = gametest::genOnTop();
    ASSERT_TRUE(build(s));
    game->menuPauseCallback(nullptr);
    GamePopup* popup = game->hud.resultPopup.get();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->showing);
    // A swipe on a piece under the popup reaches nothing.
    Jewel* j = at(4, 4);
    // Taken in world space while the board is at rest, so the same point serves both swipes.
    engine::Vec2 p = j->getParent()->convertToWorldSpace(j->getPosition());
    director->dispatchTouch(0, 0, p);
    director->dispatchTouch(1, 0, p + engine::Vec2(60, 0));
    director->dispatchTouch(2, 0, p + engine::Vec2(60, 0));
    frames(30);
    EXPECT_EQ(at(4, 4), j);
    // The plan sets no "move" property, so tmxText wrote its default of 20; a swipe that got
    // through would have used one.
    EXPECT_EQ(view().limitLeft(), 20);
    popup->hidden(nullptr);
    EXPECT_EQ(game->hud.resultPopup.get(), nullptr);
    // With the popup gone the same swipe moves the piece (the checkerboard has a line there).
    director->dispatchTouch(0, 0, p);
    // By quietField, (4,4) holds kind 4 and its neighbour (5,4) kind 3. Swapped, the 3 lands
    // between the 3s at (4,3) and (4,5), which makes a line, so the move counts.
    director->dispatchTouch(1, 0, p + engine::Vec2(60, 0));
    director->dispatchTouch(2, 0, p + engine::Vec2(60, 0));
    // No frame runs between the swipe and this check: the move is taken off while the touch is
    // being dispatched.
    EXPECT_EQ(view().limitLeft(), 19);
}

// The pause walk stops at popups: a popup and all under it keep running, whatever holds
// it, and once a popup is gone nothing is mistaken for it.
TEST_F(AppTest, ThePauseWalkPausesEverythingButPopupsAndWhatTheyHold) {
    engine::Director* d = engine::Director::getInstance();
    // The tree is on no scene, so this reference is what keeps the root, and through it the
    // children, alive when the pool is drained below.
    engine::RefPtr<engine::Node> root(engine::Node::create());
    engine::Node* plain = engine::Node::create();
    engine::Node* under = engine::Node::create();
    GamePopup* popup = GamePopup::create();
    engine::Node* inPopup = engine::Node::create();
    GamePopup* nested = GamePopup::create();
    root->addChild(plain);
    plain->addChild(under);
    plain->addChild(popup);
    popup->addChild(inPopup);
    // One popup sits deep in the tree and one directly under the root, so the walk has to
    // recognise them at both depths.
    root->addChild(nested);
    GamePopup::pauseAllNode(root.get());
    auto paused = [&](engine::Node* n) { return d->getScheduler()->isTargetPaused(n); };
    EXPECT_TRUE(paused(root.get()));
    EXPECT_TRUE(paused(plain));
    EXPECT_TRUE(paused(under));
    EXPECT_FALSE(paused(popup));
    EXPECT_FALSE(paused(inPopup));
    EXPECT_FALSE(paused(nested));
    GamePopup::resumeAllNode(root.get());
    EXPECT_FALSE(paused(under));

    // After the removal and the drain this is only an address, so isPopup has to answer without
    // reading through it.
    const engine::Node* gone = nested;
    nested->removeFromParent();
    engine::AutoreleasePool::instance().drain();
    EXPECT_FALSE(GamePopup::isPopup(gone));
    EXPECT_TRUE(GamePopup::isPopup(popup));
    EXPECT_FALSE(GamePopup::isPopup(plain));
    EXPECT_FALSE(GamePopup::isPopup(nullptr));
}

// The scaffold every framed popup is built with: its buttons are found by their picture, in
// the order they were added, skipping hidden and disabled ones, and a touch on one presses it.
TEST_F(AppTest, AFramedPopupsButtonsAreFoundByTheirPictureAndPressedByATouch) {
    gametest::LevelPlan s;
    s.layers["jewel"] = gametest::quietField();
    s.layers["gen"] = gametest::genOnTop();
    ASSERT_TRUE(build(s));
    // Drops the events of building the level, so the list taken after open holds the popup's own
    // event alone.
    GameEvents::clear();
    GamePopup* popup = GamePopup::createFramed("popup.png", 0.7f);
    ASSERT_NE(popup, nullptr);
    int pressed[3] = {};
    float w = popup->getContentSize().width;
    popup->addTitle("Title", 30, engine::Vec2(w / 2, 300), engine::Color3B{100, 0, 0});
    popup->addButtons({
        {"resume_up.png", "resume_down.png", engine::Vec2(w / 2, 100), [&](engine::Ref*) { ++pressed[0]; }},
        {"resume_up.png", "", engine::Vec2(w / 2, 200), [&](engine::Ref*) { ++pressed[1]; }},
        {"menu_up.png", "menu_down.png", engine::Vec2(w / 2, 300), [&](engine::Ref*) { ++pressed[2]; }},
        {"no-such-picture.png", "", engine::Vec2(0, 0), {}},
    });
    popup->open(game, "probe");
    auto events = GameEvents::take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "probe");
    EXPECT_TRUE(popup->showing);

    engine::MenuItem* first = GamePopup::findButton(game, "resume_up.png");
    // Positions count from 1 among the buttons that share a picture, and leaving the number out
    // means the first.
    engine::MenuItem* second = GamePopup::findButton(game, "resume_up.png", 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Past the last match, position 0, a mere ending of a picture's name, a button whose picture
    // does not exist, and an empty name all find nothing.
    const struct {
        const char* picture;
        int n;
    } missing[] = {{"resume_up.png", 3}, {"resume_up.png", 0}, {"up.png", 1}, {"no-such-picture.png", 1}, {"", 1}};
    for (const auto& k : missing)
        EXPECT_EQ(GamePopup::findButton(game, k.picture, k.n), nullptr) << k.picture << " " << k.n;
    second->setVisible(false);
    EXPECT_EQ(GamePopup::findButton(game, "resume_up.png", 2), nullptr);
    first->setEnabled(false);
    EXPECT_EQ(GamePopup::findButton(game, "resume_up.png"), nullptr);
    second->setVisible(true);
    // Hidden and disabled buttons take no position: with the first one disabled, the second moves
    // up to number 1.
    EXPECT_EQ(GamePopup::findButton(game, "resume_up.png"), second);

    // The panel slides in for 1.5 s; once there a touch at the button's centre presses it.
    frames(60);
    engine::MenuItem* menu = GamePopup::findButton(game, "menu_up.png");
    ASSERT_NE(menu, nullptr);
    // Worked out only after the slide, since the button's place on the screen moves with the
    // panel.
    engine::Vec2 at = menu->getParent()->convertToWorldSpace(menu->getPosition());
    director->dispatchTouch(0, 0, at);
    director->dispatchTouch(2, 0, at);
    frames(1);
    EXPECT_EQ(pressed[2], 1);
    EXPECT_EQ(pressed[0] + pressed[1], 0);
}

}  // namespace

namespace {

// One call ends every service, the game's sound switches included: the next run of the
// game (or the next test) reads them again from its own store.
TEST_F(AppTest, AServiceResetDropsTheSoundSwitchesWithTheStore) {
    engine::UserDefault::getInstance()->setBoolForKey("sound_bg", false);
    Config* before = Config::getConfig();
    before->init();
    ASSERT_FALSE(before->musicOn);
    engine::resetServices();
    // A fresh store after the reset: the switches come back at their defaults.
    engine::FileUtils::getInstance()->setWritablePath(dir);
    // A different file on purpose: store.sqlite may still hold the false written above, and
    // reading it again would hide whether the switches were really dropped.
    engine::UserDefault::getInstance()->setStoreFile(dir + "other.sqlite");
    EXPECT_TRUE(Config::getConfig()->musicOn);
    EXPECT_TRUE(Config::getConfig()->effectsOn);
    // The reset ended the director too, so the fixture's pointer and renderer are set up again for
    // TearDown.
    director = engine::Director::getInstance();
    director->setRenderer(&renderer);
}

}  // namespace
