// The boss level's goal: it is met on the first settled frame after the first enemy of the
// boss list has no health left, and not before; a level without a boss never meets it.
#include "../GameTestSupport.h"

#include "game/level/Boss.h"

namespace {

using gametest::LevelPlan;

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
