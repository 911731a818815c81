// A combination's two pieces count toward the "clear_jewel" goals once: when the pair
// starts, with the styles the player swapped, and not again when the effect collects them
// (a colour bomb swapped with a plain red used to lower the red goal by 16 for 15 reds).
// Every combination of the table, on a board without refills, so that every piece that
// leaves it is one the goals must have seen exactly once.
#include "../GameTestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace {

using gametest::LevelPlan;

// One goal per colour and style, far from reached, so every jewel counts somewhere.
std::string everyGoal() {
    std::string list;
    for (int type = 1; type <= 5; ++type)
        for (int effect : {0, 50, 60, 70}) {
            if (!list.empty()) list += ',';
            list += "{\"type\":" + std::to_string(type) + ",\"count\":999,\"effect\":" + std::to_string(effect) + "}";
        }
    return "{\"jewels\":[" + list + ",{\"type\":1,\"count\":999,\"effect\":80}]}";
}

class GoalCountTest : public gametest::LevelTest {
protected:
    int counted() const {
        int n = 0;
        for (const auto& g : game->gameData->jewelGoals) n += 999 - g->count;
        return n;
    }
};

TEST_F(GoalCountTest, EachCombinationCountsEveryPieceOnce) {
    struct Case {
        const char* what;
        char mover, other;
        int stays;  // pair pieces that stay on the board (counted, not collected)
    };
    const Case cases[] = {
        {"colour bomb with plain", 'c', '4', 0},
        {"plain with colour bomb", '3', 'c', 0},
        {"stripe with stripe", 'v', 'h', 0},
        {"area with area", 'a', 'a', 0},
        {"area with stripe", 'a', 'v', 0},
        {"stripe with area", 'h', 'a', 0},
        {"colour bomb with colour bomb", 'c', 'c', 0},
        // The area bomb turns into a colour bomb and stays.
        {"colour bomb with area", 'c', 'a', 1},
        {"area with colour bomb", 'a', 'c', 1},
        {"colour bomb with stripe", 'c', 'v', 0},
        {"stripe with colour bomb", 'h', 'c', 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LevelPlan s;
        s.properties["jewels"] = everyGoal();
        s.properties["move"] = "30";
        auto f = gametest::quietField();
        f[5][4] = k.mover;
        f[5][5] = k.other;
        s.layers["jewel"] = f;
        s.layers["gen"] = gametest::emptyRows();
        ASSERT_TRUE(build(s));
        Jewel* a = at(4, 5);
        Jewel* b = at(5, 5);
        std::vector<engine::WeakRef<Jewel>> before;
        int bombsOutsidePair = 0;
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 9; ++r)
                if (Jewel* j = at(c, r)) {
                    before.emplace_back(j);
                    if (j->kind == Jewel::KIND_COLOUR_BOMB && j != a && j != b) ++bombsOutsidePair;
                }
        ASSERT_EQ(bombsOutsidePair, 0);
        const int start = counted();
        game->moveJewel(a, JEWEL_MOVE_RIGHT);
        ASSERT_TRUE(settle()) << "lockCount " << view().lockCount();
        int removed = 0;
        for (const auto& w : before)
            if (w.expired() || !w.get()->getParent()) ++removed;
        EXPECT_GT(removed, 2);
        EXPECT_EQ(counted() - start, removed + k.stays) << "pieces removed: " << removed;
    }
}

// The case of the report: the bomb swapped with a plain piece lowers that colour's goal by
// the pieces of that colour removed (the board's 4s here), not by one more.
TEST_F(GoalCountTest, AColourBombWithAPlainPieceLowersItsGoalByThePiecesRemoved) {
    LevelPlan s;
    s.properties["jewels"] = "{\"jewels\":[{\"type\":4,\"count\":60,\"effect\":0}]}";
    auto f = gametest::quietField();
    f[5][4] = 'c';
    s.layers["jewel"] = f;
    s.layers["gen"] = gametest::emptyRows();
    ASSERT_TRUE(build(s));
    auto fours = [&] {
        int n = 0;
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 9; ++r)
                if (at(c, r) && at(c, r)->kind == 4) ++n;
        return n;
    };
    const int before = fours();
    game->moveJewel(at(4, 5), JEWEL_MOVE_RIGHT);
    ASSERT_TRUE(settle());
    const int removed = before - fours();
    EXPECT_GT(removed, 20);
    EXPECT_EQ(game->gameData->jewelGoals[0]->count, 60 - removed);
}

}  // namespace
