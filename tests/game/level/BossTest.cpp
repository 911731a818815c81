// The boss of a "clear_boss" level: its ice attack on the turn after every third move, its
// health taken by flying copies of destroyed plain jewels, and the health bar that runs
// down with the damage but never below empty.
#include "../GameTestSupport.h"

#include "engine/fx/ProgressTimer.h"
#include "engine/text/LabelTTF.h"
#include "engine/tilemap/TMXLayer.h"
#include "game/level/Boss.h"

namespace {

using gametest::LevelPlan;
using gametest::put;

LevelPlan bossLevel() {
    LevelPlan s;
    s.gameType = "clear_boss";
    s.properties["move"] = "40";
    s.layers["jewel"] = gametest::quietField();
    s.layers["gen"] = gametest::genOnTop();
    s.layers["boss"] = gametest::emptyRows();
    s.layers["boss"][1][4] = 'B';
    s.layers["ice"] = gametest::emptyRows();
    return s;
}

class BossTest : public gametest::LevelTest {
protected:
    Boss* boss() const { return game->board.bossList.empty() ? nullptr : game->board.bossList.front(); }
    // The ice levels on the whole board added up.
    int iceOnBoard() const {
        int sum = 0;
        for (int c = 0; c < GameScene::COLS; ++c)
            for (int r = 0; r < GameScene::ROWS; ++r) sum += game->tileLevel(game->board.iceLayer, c, r);
        return sum;
    }
};

TEST_F(BossTest, TheBossIsPlacedWithItsBarAndName) {
    ASSERT_TRUE(build(bossLevel()));
    ASSERT_NE(boss(), nullptr);
    EXPECT_EQ(boss()->bossType, Boss::TYPE_BOSS);
    EXPECT_EQ(boss()->health, 180);
    EXPECT_EQ(boss()->getPosition(), engine::Vec2(77 * 4 + 37, -77 - 37));
    ASSERT_NE(boss()->healthBar, nullptr);
    // The bar and the name belong to the scene, so scaling the board leaves them in place.
    EXPECT_EQ(boss()->healthBar->getParent(), game);
    EXPECT_EQ(boss()->healthBar->getPercentage(), 100.0f);
    ASSERT_NE(game->hud.bossLabel, nullptr);
    EXPECT_EQ(game->hud.bossLabel->getParent(), game);
}

TEST_F(BossTest, TheBossBreathesIceAfterEveryThirdMove) {
    ASSERT_TRUE(build(bossLevel()));
    std::vector<int> attackedAfter;
    for (int move = 1; move <= 9; ++move) {
        int before = iceOnBoard();
        game->cycle.turnDone = false;  // what an accepted swap does
        frames(1);
        ASSERT_TRUE(settle());
        if (iceOnBoard() > before) attackedAfter.push_back(move);
    }
    EXPECT_EQ(attackedAfter, (std::vector<int>{3, 6, 9}));
}

TEST_F(BossTest, IceShotsStopAtLevelThree) {
    ASSERT_TRUE(build(bossLevel()));
    std::vector<int> levels;
    for (int shot = 0; shot < 4; ++shot) {
        engine::RefPtr<DataCell> cell(DataCell::create(3, 6));
        game->bossAttackIceToJewel(nullptr, cell.get());
        levels.push_back(game->tileLevel(game->board.iceLayer, 3, 6));
    }
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 3}));
}

TEST_F(BossTest, HitsRunTheBarDownButNeverBelowEmpty) {
    struct Case {
        int hits;
        int health;
    };
    for (const Case& k : {Case{1, 179}, Case{179, 1}, Case{180, 0}, Case{400, 0}}) {
        SCOPED_TRACE(k.hits);
        ASSERT_TRUE(build(bossLevel()));
        for (int i = 0; i < k.hits; ++i) game->attackBoss();
        float lowest = 100;
        for (int f = 0; f < 30; ++f) {
            frames(1);
            lowest = std::min(lowest, boss()->healthBar->getPercentage());
        }
        EXPECT_GE(lowest, 0.0f);
        EXPECT_EQ(boss()->health, k.health);
        EXPECT_EQ(boss()->shownHealth, k.health);
        // Integer percent: one health point of 180 shows as an empty bar.
        EXPECT_EQ(boss()->healthBar->getPercentage(), static_cast<float>(k.health * 100 / 180));
        EXPECT_EQ(game->status.gameStatus != GameStatus::Playing, k.health == 0) << "the level is won once the bar has run down";
    }
}

TEST_F(BossTest, DestroyedPlainJewelsFlyToTheBossAndHurtIt) {
    auto plan = bossLevel();
    // A line of three kind-1 pieces made by moving (3, 4) down into row 5.
    put(plan.layers["jewel"], 1, 5, "113");
    plan.layers["jewel"][4][3] = '1';
    ASSERT_TRUE(build(plan));
    game->moveJewel(at(3, 4), JEWEL_MOVE_DOWN);
    ASSERT_TRUE(settle());
    frames(30);  // the last bar run
    EXPECT_LE(boss()->health, 177);
    EXPECT_EQ(boss()->health, boss()->shownHealth);
}

}  // namespace
