// Goals, the limit, the per-frame status test and the star meter of a running level: every
// test of the level status.
#include "../GameTestSupport.h"

#include <algorithm>

#include "engine/fx/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/text/LabelTTF.h"
#include "game/level/Boss.h"
#include "game/level/Target.h"
#include "game/map/Progress.h"

namespace {

using gametest::LevelPlan;
using gametest::quietLevel;
using gametest::banners;

class StatusTest : public gametest::LevelTest {};

TEST_F(StatusTest, EachLevelShowsAtMostOneLimitWarning) {
    struct Case {
        const char* type;
        int threshold;
        const char* banner;
    };
    for (const Case& k : {Case{"clear_jewel", 5, "text_effect/5mleft.png"},
                          Case{"mineral", 10, "text_effect/10sleft.png"}}) {
        SCOPED_TRACE(k.type);
        ASSERT_TRUE(build(quietLevel(k.type)));
        GameEvents::clear();
        game->status.limitLeft = k.threshold;
        frames(1);
        EXPECT_EQ(banners(), std::vector<std::string>{k.banner});
        game->status.limitLeft = k.threshold + 3;  // an item raised the limit
        frames(1);
        game->status.limitLeft = k.threshold;
        frames(2);
        EXPECT_TRUE(banners().empty());
        // The other type's threshold shows nothing either.
        game->status.limitWarned = false;
        game->status.limitLeft = k.threshold == 5 ? 10 : 5;
        frames(1);
        EXPECT_TRUE(banners().empty());
    }
}

TEST_F(StatusTest, TheLimitWarnsAtOneAndZero) {
    ASSERT_TRUE(build(quietLevel()));
    game->status.limitLeft = 3;
    std::vector<int> warned;
    for (int i = 0; i < 4; ++i) {
        gametest::clearSounds();
        game->timeCount();
        auto s = gametest::playedEffects();
        if (std::count(s.begin(), s.end(), "timewarning.mp3")) warned.push_back(view().limitLeft());
    }
    EXPECT_EQ(warned, (std::vector<int>{1, 0}));
    EXPECT_EQ(view().limitLeft(), 0);
}

TEST_F(StatusTest, SecondsTickOnlyWhileTheBoardIsIdleAndPlaying) {
    ASSERT_TRUE(build(quietLevel("mineral")));
    ASSERT_EQ(view().limitLeft(), 60);
    frames(61, 1.0f / 60);  // a little over a second at 60 frames per second
    EXPECT_EQ(view().limitLeft(), 59);
    frames(1, 2.5f);  // a long frame still ticks once
    EXPECT_EQ(view().limitLeft(), 58);
    game->setLockUpdate();
    frames(90);
    EXPECT_EQ(view().limitLeft(), 58) << "no seconds pass while the board is busy";
    game->unlockUpdate();
}

// A level with no move left still collects the line it starts with before the loss test
// runs: the status test waits until nothing is marked and nothing moves.
TEST_F(StatusTest, TheStatusTestWaitsForTheBoardToSettle) {
    LevelPlan s = quietLevel();
    gametest::put(s.layers["jewel"], 1, 5, "111");
    ASSERT_TRUE(build(s, "built"));
    // No move left (a level file cannot say 0 moves: the loader refuses that).
    game->status.limitLeft = 0;
    for (int i = 0; i < 300 && !game->isMissionOpen(); ++i) frames(1);
    ASSERT_TRUE(game->dismissMission());
    for (int i = 0; i < 600 && view().gameStatus() == 0; ++i) {
        frames(1);
        if (view().gameStatus() != 0) {
            EXPECT_FALSE(game->hasCollectAllJewel());
            EXPECT_FALSE(game->hasPush());
        }
    }
    EXPECT_EQ(view().gameStatus(), 1);
    EXPECT_GE(view().score(), 30);
}

TEST_F(StatusTest, TheGoalMetOnTheLastMoveWinsAndTheScoreDecidesTheStars) {
    struct Case {
        const char* scores;
        int rank;  // 0: lost after the bonus
    };
    for (const Case& k : {Case{"{\"score\":[10,20,30]}", 3}, Case{"{\"score\":[10,30,90]}", 2},
                          Case{"{\"score\":[1000,2000,3000]}", 0}}) {
        SCOPED_TRACE(k.scores);
        engine::UserDefault::getInstance()->setStoreFile(dir + "store-" + std::to_string(k.rank) + ".sqlite");
        LevelPlan s = quietLevel();
        s.properties["score"] = k.scores;
        s.properties["jewels"] = "{\"jewels\":[{\"type\":5,\"count\":3,\"effect\":0}]}";
        s.layers["gen"] = gametest::emptyRows();
        gametest::put(s.layers["jewel"], 1, 5, "555");
        ASSERT_TRUE(build(s, "built", 12));
        // The last move made (a level file cannot say 0 moves: the loader refuses that).
        game->status.limitLeft = 0;
        for (int i = 0; i < 300 && !game->isMissionOpen(); ++i) frames(1);
        ASSERT_TRUE(game->dismissMission());
        for (int i = 0; i < 300 && view().gameStatus() != 1; ++i) frames(1);
        EXPECT_EQ(view().gameStatus(), 1);
        EXPECT_EQ(view().score(), 30);
        LevelProgress p = readProgress(12);
        EXPECT_EQ(p.rank, k.rank);
        EXPECT_EQ(p.highscore, k.rank ? 30 : 0);
        EXPECT_EQ(p.state, k.rank ? 0 : 2);
    }
}

TEST_F(StatusTest, StarMarkersSitAtTheirThresholdsAndLightAsTheBarPasses) {
    ASSERT_TRUE(build(quietLevel()));
    ASSERT_NE(game->hud.starMarkers[0], nullptr);
    EXPECT_NEAR(game->hud.starMarkers[0]->getPositionX(), 215.86f, 0.01f);
    EXPECT_NEAR(game->hud.starMarkers[1]->getPositionX(), 295.72f, 0.01f);
    EXPECT_NEAR(game->hud.starMarkers[2]->getPositionX(), 361.5f, 0.01f);
    float panelH = game->hud.topPanel->getContentSize().height;
    EXPECT_EQ(game->hud.starMarkers[0]->getPositionY(), panelH - 88);

    game->updateStarMeter(0, 1200);  // speed 600 points a second
    EXPECT_EQ(game->hud.starMarkers[0]->getTag(), 1);
    EXPECT_EQ(game->hud.starMarkers[1]->getTag(), 0);
    auto* lit = engine::TextureCache::getInstance()->addImage("star_level.png");
    frames(45);  // 1.5 s: the bar has not reached 1000 points yet
    EXPECT_NE(game->hud.starMarkers[0]->getTexture(), lit);
    frames(10);
    EXPECT_EQ(game->hud.starMarkers[0]->getTexture(), lit);
    frames(30);
    EXPECT_FLOAT_EQ(game->hud.scoreBar->getPercentage(), 40.0f);
    EXPECT_NE(game->hud.starMarkers[1]->getTexture(), lit);
}

TEST_F(StatusTest, GoalWidgetsCountDownOnlyTheirOwnCounter) {
    LevelPlan s = quietLevel();
    s.properties["jewels"] =
        "{\"jewels\":[{\"type\":2,\"count\":5,\"effect\":0},{\"type\":2,\"count\":1,\"effect\":80},"
        "{\"type\":2,\"count\":2,\"effect\":60}]}";
    ASSERT_TRUE(build(s));
    ASSERT_EQ(game->hud.targets.size(), 3u);
    const auto& goals = game->goals();
    Target* first = game->hud.targets[0].get();
    EXPECT_EQ(first->countLabel->getString(), " x5");
    struct Case {
        int kind, style;
        std::vector<int> counts;  // after counting this piece
    };
    const Case cases[] = {
        {2, 0, {4, 1, 2}},   // a plain jewel of the kind
        {3, 0, {4, 1, 2}},   // another kind
        {2, 60, {4, 1, 1}},  // the kind with the goal's style
        {80, 80, {4, 0, 1}}, // a colour bomb of any colour
        {80, 80, {4, 0, 1}}, // a goal at 0 counts no further
    };
    Jewel* probe = at(4, 4);
    for (const Case& k : cases) {
        // Each case stands for a fresh piece: a piece counts toward the goals only once.
        probe->goalCounted = false;
        probe->kind = k.kind;
        probe->setStyle(toStyle(k.style));
        game->updateCountJewel(probe);
        std::vector<int> counts;
        for (const auto& g : goals) counts.push_back(g->count);
        EXPECT_EQ(counts, k.counts) << k.kind << "/" << k.style;
    }
    frames(1);
    EXPECT_EQ(first->countLabel->getString(), " x4");
    int unwatched = 7;
    game->actionTarget(&unwatched);
    EXPECT_EQ(unwatched, 7);
}

TEST_F(StatusTest, TheBoardWaitsForTheMissionPopup) {
    ASSERT_TRUE(build(quietLevel(), "built"));
    EXPECT_TRUE(game->isBoardFrozen());
    EXPECT_EQ(view().lockCount(), 1);
    bool mission = false;
    for (int i = 0; i < 300 && !mission; ++i) {
        frames(1);
        for (const auto& e : GameEvents::take()) mission |= e.kind == "popup" && e.name == "mission";
    }
    ASSERT_TRUE(mission);
    EXPECT_TRUE(game->isMissionOpen());
    frames(60);
    EXPECT_EQ(view().lockCount(), 1) << "nothing moves under the mission popup";
    // A touch anywhere ends it.
    director->dispatchTouch(0, 0, engine::Vec2(20, 20));
    director->dispatchTouch(2, 0, engine::Vec2(20, 20));
    EXPECT_FALSE(game->isMissionOpen());
    EXPECT_FALSE(game->isBoardFrozen());
    EXPECT_EQ(view().lockCount(), 0);
    ASSERT_EQ(game->hud.targets.size(), 1u);
    EXPECT_EQ(game->hud.targets[0]->getParent(), game->hud.topPanel);
}

// The boss level's goal: it is met on the first settled frame after the first enemy of the
// boss list has no health left, and not before; a level without a boss never meets it.
class BossGoalTest : public gametest::LevelTest {};

TEST_F(BossGoalTest, TheBossLevelIsWonWhenTheFirstBossHasNoHealthLeft) {
    struct Case {
        const char* what;
        bool withBoss;
        int health;
        bool won;
    };
    const Case cases[] = {
        {"no boss on the board", false, 0, false},
        {"a boss with health left", true, 2, false},
        {"a defeated boss", true, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LevelPlan s;
        s.gameType = "clear_boss";
        s.layers["jewel"] = gametest::quietField();
        s.layers["gen"] = gametest::genOnTop();
        ASSERT_TRUE(build(s));
        ASSERT_EQ(view().counters().bossLeft, 1);
        if (k.withBoss) {
            Boss* boss = Boss::create();
            ASSERT_NE(boss, nullptr);
            boss->bossType = Boss::TYPE_BOSS;
            boss->health = k.health;
            game->board.boardLayer->addChild(boss);
            game->board.bossList.insert(game->board.bossList.begin(), boss);
        }
        frames(1);  // one settled frame: a met goal starts the bonus
        EXPECT_EQ(view().gameStatus(), k.won ? 3 : 0);
        EXPECT_EQ(view().counters().bossLeft, k.won ? 0 : 1);
        EXPECT_EQ(view().limitLeft(), 20);
    }
}

}  // namespace
