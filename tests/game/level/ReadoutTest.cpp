// What the simulator, the tests and the benchmarks read of a level: the one definition of a
// board at rest, and the numbers the readout gives for named values.
#include "../GameTestSupport.h"

namespace {

using gametest::LevelPlan;

class ReadoutTest : public gametest::LevelTest {
protected:
    LevelPlan quiet() {
        LevelPlan s;
        s.layers["jewel"] = gametest::quietField();
        s.layers["gen"] = gametest::genOnTop();
        return s;
    }
};

// Each case disturbs a board at rest in one way, asks while the level plays and once it is
// over, and puts the board back.
TEST_F(ReadoutTest, ABoardIsAtRestByOneRuleWhileItPlaysAndAnotherOnceItIsOver) {
    ASSERT_TRUE(build(quiet()));
    struct Case {
        const char* what;
        std::function<void()> disturb, undo;
        bool settledWhilePlaying, settledWhenOver;
    };
    Jewel* piece = at(4, 4);
    const engine::Vec2 home = piece->getPosition();
    const Case cases[] = {
        {"nothing", [] {}, [] {}, true, true},
        {"the busy counter held", [&] { game->setLockUpdate(); }, [&] { game->unlockUpdate(); }, false, false},
        {"a piece away from its cell", [&] { piece->setPosition(home + engine::Vec2(0, 10)); },
         [&] { piece->setPosition(home); }, false, false},
        {"a piece marked for collecting", [&] { piece->collectState = Jewel::COLLECT_MARKED; },
         [&] { piece->collectState = Jewel::COLLECT_NORMAL; }, false, true},
        {"a cell waiting for a piece", [&] { game->cycle.boardMoving = true; },
         [&] { game->cycle.boardMoving = false; }, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.disturb();
        game->status.gameStatus = GameStatus::Playing;
        EXPECT_EQ(view().isSettled(), k.settledWhilePlaying);
        for (GameStatus over : {GameStatus::Finished, GameStatus::GameOverShown}) {
            game->status.gameStatus = over;
            EXPECT_EQ(view().isSettled(), k.settledWhenOver) << static_cast<int>(over);
        }
        // The bonus still plays out on the board: it rests by the rule of a level in play.
        game->status.gameStatus = GameStatus::Bonus;
        EXPECT_EQ(view().isSettled(), k.settledWhilePlaying);
        game->status.gameStatus = GameStatus::Playing;
        k.undo();
        EXPECT_TRUE(view().isSettled());
    }
}

TEST_F(ReadoutTest, NamedValuesComeOutAsTheFilesAndTheDumpWriteThem) {
    LevelPlan s = quiet();
    gametest::put(s.layers["jewel"], 2, 3, "vhac");
    gametest::put(s.layers["jewel"], 2, 6, "r");
    ASSERT_TRUE(build(s, "built"));
    const struct {
        int c, r;
        int kind, style;
    } cells[] = {{2, 3, -1, 50}, {3, 3, -1, 60}, {4, 3, -1, 70}, {5, 3, 80, 80}, {2, 6, 90, 0}, {1, 1, 4, 0}};
    for (const auto& k : cells) {
        auto p = view().piece(k.c, k.r);
        ASSERT_TRUE(p.has_value()) << k.c << "," << k.r;
        if (k.kind >= 0) {
            EXPECT_EQ(p->kind, k.kind) << k.c << "," << k.r;
        }
        EXPECT_EQ(p->style, k.style) << k.c << "," << k.r;
    }
    EXPECT_EQ(view().piece(0, 0), std::nullopt);
    EXPECT_EQ(view().gameType(), "clear_jewel");
    for (GameStatus st : {GameStatus::Playing, GameStatus::Finished, GameStatus::GameOverShown, GameStatus::Bonus}) {
        game->status.gameStatus = st;
        EXPECT_EQ(view().gameStatus(), static_cast<int>(st));
    }
}

}  // namespace
