// Timing and order of special effects that the board's outcome depends on: which pieces a
// colour bomb with a stripe strikes (and so how long it runs), and how the end-of-level
// firing of every special sets them off together.
#include "../GameTestSupport.h"

namespace {

using gametest::LevelPlan;

LevelPlan quietBoard(const std::function<void(gametest::Rows&)>& edit) {
    LevelPlan s;
    auto f = gametest::quietField();
    edit(f);
    s.layers["jewel"] = f;
    s.layers["gen"] = gametest::emptyRows();  // nothing refills: only the effects change the board
    return s;
}

class EffectsTest : public gametest::LevelTest {
protected:
    // Every piece on the board stands on a playable cell with a tile, is that cell's grid
    // entry and sits on the cell centre; the busy counter is back at 0.
    void expectConsistentBoard() {
        EXPECT_EQ(view().lockCount(), 0);
        for (engine::Node* n : game->board.boardLayer->getChildren()) {
            auto* j = dynamic_cast<Jewel*>(n);
            if (!j) continue;
            EXPECT_TRUE(game->getMapJewel(j->col, j->row)) << "piece without tile at " << j->col << "," << j->row;
            EXPECT_EQ(at(j->col, j->row), j) << "piece not in the grid at " << j->col << "," << j->row;
            EXPECT_EQ(j->getPosition(), GameScene::getPosition(j->col, j->row)) << j->col << "," << j->row;
        }
    }
};

// With n pieces of the stripe's colour on the board, the stripe itself among them, the
// swapped pair is collected 0.1 n + 0.15 n + 0.2 s after the combination starts.
TEST_F(EffectsTest, AColourBombWithAStripeStrikesTheStripeTooAndTimesItsEndByEveryTarget) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> ones;  // plain pieces of the stripe's colour
    };
    // Cells whose own sweeps (once struck) cross neither row 5 nor column 5, where the
    // pair stands.
    const Case cases[] = {
        {"one other piece", {{2, 2}}},
        {"three other pieces", {{2, 2}, {7, 8}, {1, 9}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(build(quietBoard([&](auto& f) {
            f[5][4] = 'c';
            f[5][5] = 'v';
            for (auto [c, r] : k.ones) f[static_cast<size_t>(r)][static_cast<size_t>(c)] = '1';
        })));
        at(5, 5)->kind = 1;
        Jewel* bomb = at(4, 5);
        Jewel* stripe = at(5, 5);
        const int n = static_cast<int>(k.ones.size()) + 1;
        const auto [fc, fr] = k.ones.front();
        game->moveJewel(bomb, JEWEL_MOVE_RIGHT);
        // The combination starts when the bomb has slid over: every target loses its tile.
        int start = -1;
        for (int i = 0; i < 60 && start < 0; ++i) {
            frames(1);
            if (!game->getMapJewel(fc, fr)) start = i;
        }
        ASSERT_GE(start, 0) << "the combination did not start";
        EXPECT_EQ(game->getMapJewel(stripe->col, stripe->row), 0) << "the stripe was not chosen";
        int marked = -1;
        for (int i = start + 1; i < start + 120 && marked < 0; ++i) {
            frames(1);
            if (bomb->isMarked()) marked = i;
        }
        ASSERT_GE(marked, 0) << "the bomb was never collected";
        const float expected = (0.1f * n + 0.15f * n + 0.2f) * 30;
        EXPECT_NEAR(static_cast<float>(marked - start), expected, 2.0f) << "n = " << n;
        ASSERT_TRUE(settle());
        expectConsistentBoard();
    }
}

// The end-of-level firing picks every special first and sets them all off on the next
// step; one special's effect passes over the others instead of setting them off later.
TEST_F(EffectsTest, SettingOffEverySpecialFiresThemTogetherOnceNothingMoves) {
    ASSERT_TRUE(build(quietBoard([](auto& f) {
        f[5][2] = 'v';  // its row sweep runs over the area bomb's cell
        f[5][6] = 'a';
        f[8][4] = 'h';
    })));
    engine::WeakRef<Jewel> stripe(at(2, 5)), area(at(6, 5)), column(at(4, 8));
    const engine::Vec2 home = at(7, 2)->getPosition();

    // Something away from its cell: nothing is set off.
    at(7, 2)->setPosition(home + engine::Vec2(0, 10));
    EXPECT_FALSE(game->clearAndRunEffectJewel());
    EXPECT_FALSE(stripe.get()->isMarked());
    EXPECT_NE(game->getMapJewel(2, 5), 0);
    at(7, 2)->setPosition(home);

    ASSERT_TRUE(game->clearAndRunEffectJewel());
    for (const auto& w : {stripe, area, column}) {
        ASSERT_NE(w.get(), nullptr);
        EXPECT_TRUE(w.get()->isMarked());
        EXPECT_EQ(game->getMapJewel(w.get()->col, w.get()->row), 0);
    }
    frames(2);
    for (const auto& w : {stripe, area, column}) {
        ASSERT_NE(w.get(), nullptr);
        EXPECT_TRUE(w.get()->effectStarted) << w.get()->col << "," << w.get()->row;
    }
    EXPECT_EQ(area.get()->partner.get(), nullptr) << "the area bomb was set off by the sweep";
    ASSERT_TRUE(settle());
    EXPECT_TRUE(stripe.expired());
    EXPECT_TRUE(area.expired());
    EXPECT_TRUE(column.expired());
    expectConsistentBoard();
}

}  // namespace
