// What tells the player what to do: the idle hint (twice per move), the no-move reshuffle,
// and level 1's guided swaps, where only the named pair answers the finger.
#include "../GameTestSupport.h"

#include <algorithm>

#include "game/level/GameEvents.h"

namespace {

using gametest::LevelPlan;

class HintTutorialTest : public gametest::LevelTest {
protected:
    engine::Vec2 world(int c, int r) const {
        return game->board.boardLayer->convertToWorldSpace(GameScene::getPosition(c, r));
    }
    // One finger swipe of 45 points from the centre of (c, r).
    void swipe(int c, int r, engine::Vec2 by) {
        director->dispatchTouch(0, 0, world(c, r));
        director->dispatchTouch(1, 0, world(c, r) + by);
        director->dispatchTouch(2, 0, world(c, r) + by);
    }
    static int count(const std::vector<std::string>& list, const std::string& what) {
        return static_cast<int>(std::count(list.begin(), list.end(), what));
    }
    bool bannerShown(const std::string& picture) {
        for (const auto& e : GameEvents::take())
            if (e.kind == "banner" && e.name == picture) return true;
        return false;
    }
};

TEST_F(HintTutorialTest, TwelveIdleSecondsGiveExactlyTwoHints) {
    LevelPlan s;
    s.layers["jewel"] = gametest::quietField();
    s.layers["gen"] = gametest::genOnTop();
    ASSERT_TRUE(build(s));
    gametest::clearSounds();
    std::vector<int> hintAt;
    for (int f = 1; f <= 12 * 30; ++f) {
        frames(1);
        if (count(gametest::playedEffects(), "jewels_hints.mp3") > static_cast<int>(hintAt.size())) hintAt.push_back(f);
    }
    ASSERT_EQ(hintAt.size(), 2u);
    // The first after five idle seconds, the second two seconds later.
    EXPECT_NEAR(hintAt[0] / 30.0, 5.0, 0.1);
    EXPECT_NEAR(hintAt[1] / 30.0, 7.0, 0.1);
}

TEST_F(HintTutorialTest, ABoardWithoutAMoveIsReshuffledForAMove) {
    LevelPlan s;
    s.properties["move"] = "3";
    auto f = gametest::emptyRows();
    // 1 + (c + 2r) mod 5 everywhere: no swap on this field makes a line.
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 8; ++c) f[static_cast<size_t>(r)][static_cast<size_t>(c)] = static_cast<char>('1' + (c + 2 * r) % 5);
    s.layers["jewel"] = f;
    s.layers["gen"] = gametest::genOnTop();
    ASSERT_TRUE(build(s));
    for (int c = 0; c < GameScene::COLS; ++c)
        for (int r = 0; r < GameScene::ROWS; ++r) ASSERT_LT(game->checkEatable(c, r).size(), 2u) << c << "," << r;
    GameEvents::take();
    frames(31);  // the first idle second ends
    EXPECT_TRUE(bannerShown("no_more.png"));
    EXPECT_EQ(game->status.limitLeft, 2);
    EXPECT_GT(game->cycle.lockCount, 0);
    frames(57);  // 1.9 s after the reshuffle began
    EXPECT_GT(game->cycle.lockCount, 0) << "no input for two seconds";
    engine::Clock::advance(1.0);
    game->moveJewel(at(4, 4), JEWEL_MOVE_RIGHT);
    EXPECT_EQ(game->status.limitLeft, 2) << "a swipe during the reshuffle is ignored";
    ASSERT_TRUE(settle());
    EXPECT_EQ(game->status.limitLeft, 2) << "one move spent, once";
}

// Level 1 as shipped: its board is what the guided swaps are written for.
class LevelOneTest : public HintTutorialTest {};

TEST_F(LevelOneTest, OnlyThePagesPairAnswersTheFinger) {
    ASSERT_TRUE(buildShipped(1));
    ASSERT_EQ(game->intro.tutorialJewels.size(), 2u) << "page 0 names (4, 4) and (4, 5)";
    EXPECT_EQ(game->intro.tutorialJewels[0].get(), at(4, 4));
    EXPECT_EQ(game->intro.tutorialJewels[1].get(), at(4, 5));
    EXPECT_NE(game->board.boardLayer->getChildByTag(GameScene::TAG_TUTORIAL_OVERLAY), nullptr) << "the dimming overlay";
    EXPECT_NE(game->board.boardLayer->getChildByTag(GameScene::TAG_TUTORIAL_ARROW), nullptr) << "the arrow";
    const int moves = game->status.limitLeft;
    struct Try {
        const char* what;
        int c, r;
        engine::Vec2 by;
    };
    for (const Try& t : {Try{"a piece outside the pair", 3, 5, {45, 0}}, Try{"a piece outside the pair", 2, 6, {0, -45}},
                         Try{"the pair's piece toward another", 4, 4, {45, 0}}}) {
        SCOPED_TRACE(t.what);
        swipe(t.c, t.r, t.by);
        frames(20);
        engine::Clock::advance(1.0);
        EXPECT_EQ(game->status.limitLeft, moves);
        EXPECT_EQ(game->intro.tutorialStep, 0);
    }
    swipe(4, 4, {0, -45});
    EXPECT_EQ(game->status.limitLeft, moves - 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(game->intro.tutorialStep, 1);
    ASSERT_EQ(game->intro.tutorialJewels.size(), 2u) << "page 1 follows once the board is still";
    EXPECT_EQ(game->intro.tutorialJewels[0].get(), at(3, 5));
    EXPECT_EQ(at(5, 5)->kind, 4) << "page 1's edit";
}

}  // namespace
