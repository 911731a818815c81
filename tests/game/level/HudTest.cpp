// The level's screen: where the board sits on short and tall screens, the pause popup and
// its switches, the back key, and the in-place rebuild for the next level.
#include "../GameTestSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"
#include "game/app/Config.h"
#include "game/app/LoadingLayer.h"

namespace {

using gametest::LevelPlan;

struct Screen {
    int w, h;
};

class HudLayoutTest : public gametest::LevelTest, public ::testing::WithParamInterface<Screen> {
protected:
    HudLayoutTest() {
        frameW = GetParam().w;
        frameH = GetParam().h;
    }
};

// A 2:3 screen (design 640 x 960) has less room above the board than the top panel needs,
// so the board shrinks to fit between two panel heights; a 720 x 1280 screen (640 x 1137)
// keeps it at full size and centres the spare height.
TEST_P(HudLayoutTest, TheBoardFitsUnderTheTopPanel) {
    ASSERT_TRUE(build(gametest::quietLevel()));
    engine::Size win = director->getWinSize();
    EXPECT_EQ(win.width, 640);
    EXPECT_EQ(win.height, GetParam().h == 960 ? 960 : 1137);
    float panelH = game->hud.topPanel->getContentSize().height;
    ASSERT_GT(panelH, 0);
    float gap = (win.height - 770) / 2;
    float scale = 1, top = gap;
    if (panelH > gap) {
        scale = (win.height - 2 * panelH) / 770;
        top = panelH;
    }
    EXPECT_FLOAT_EQ(game->board.boardLayer->getScale(), scale);
    EXPECT_FLOAT_EQ(game->board.boardLayer->getPositionX(), (640 - scale * 640) / 2 - 28);
    EXPECT_FLOAT_EQ(game->board.boardLayer->getPositionY(), win.height - top);
    EXPECT_EQ(GetParam().h == 960, scale < 1);
    // The top panel hangs from the top-right corner, the limit box from the top-left.
    EXPECT_EQ(game->hud.topPanel->getPosition(), engine::Vec2(640, win.height));
    EXPECT_EQ(game->hud.limitBox->getPosition(), engine::Vec2(0, win.height));
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest, ::testing::Values(Screen{640, 960}, Screen{720, 1280}));

class HudTest : public gametest::LevelTest {};

TEST(GameEventsLog, AFullLogForgetsItsOldestEventsAndKeepsTheOrder) {
    GameEvents::clear();
    const size_t extra = 3;
    for (size_t i = 0; i < GameEvents::kLogLimit + extra; ++i) GameEvents::report("banner", std::to_string(i));
    auto events = GameEvents::take();
    ASSERT_EQ(events.size(), GameEvents::kLogLimit);
    for (size_t i = 0; i < events.size(); ++i) {
        ASSERT_EQ(events[i].name, std::to_string(i + extra)) << "at " << i;
        ASSERT_EQ(events[i].kind, "banner");
    }
    EXPECT_TRUE(GameEvents::take().empty()) << "taking empties the log";
    GameEvents::report("popup", "pause");
    events = GameEvents::take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "pause");
}

TEST_F(HudTest, TheBackKeyOpensThePauseOnceAndMusicSwitchesAtOnce) {
    ASSERT_TRUE(build(gametest::quietLevel()));
    GameEvents::clear();
    director->dispatchBackKey();
    director->dispatchBackKey();  // ignored while the pause is up
    frames(1);
    auto events = GameEvents::take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "pause");
    ASSERT_NE(game->hud.musicToggle, nullptr);
    auto* audio = engine::AudioEngine::getInstance();
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    game->soundBG(nullptr);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("sound_bg", true));
    EXPECT_FALSE(Config::getConfig()->musicOn);
    game->soundEffect(nullptr);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("sound_effect", true));
    gametest::clearSounds();
    game->status.limitLeft = 2;
    game->timeCount();  // would warn at 1 move left; effects are off
    EXPECT_TRUE(gametest::playedEffects().empty());
    game->soundBG(nullptr);
    game->soundEffect(nullptr);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(Config::getConfig()->effectsOn);
}

TEST_F(HudTest, RestartRebuildsInPlaceWithoutLoading) {
    ASSERT_TRUE(build(gametest::quietLevel()));
    game->status.score = 500;
    game->status.limitLeft = 3;
    size_t properties = game->board.tileProperties.size();
    game->restart();
    EXPECT_TRUE(game->isLevelBuilt());
    EXPECT_EQ(view().score(), 0);
    EXPECT_EQ(view().limitLeft(), 20);
    EXPECT_EQ(game->board.tileProperties.size(), properties);
    EXPECT_EQ(game->getChildByTag(GameScene::TAG_LOADING), nullptr);
    EXPECT_TRUE(game->isBoardFrozen());
    for (int i = 0; i < 300 && !game->isMissionOpen(); ++i) frames(1);
    ASSERT_TRUE(game->dismissMission());
    ASSERT_TRUE(settle());
    EXPECT_NE(at(4, 4), nullptr);
}

}  // namespace
