// The finger on the board, through the real touch dispatcher: which drags become a move
// and in which direction, which touches a piece refuses, tap-to-swap, and the at-rest test
// that gates both.
#include "../GameTestSupport.h"

#include "engine/render/Texture2D.h"

namespace {

using gametest::LevelPlan;
using gametest::put;

// Rows 3 to 9 hold kind 1 + (c + 2r) mod 5: no swap there makes a line, so every swap
// tried there plays there and back. Rows 1 and 2 keep a move for the board (no reshuffle).
LevelPlan quietBoard(const std::function<void(gametest::Rows&)>& edit = {}) {
    LevelPlan s;
    auto f = gametest::quietField();
    for (int r = 3; r <= 9; ++r)
        for (int c = 1; c <= 8; ++c) f[static_cast<size_t>(r)][static_cast<size_t>(c)] = static_cast<char>('1' + (c + 2 * r) % 5);
    if (edit) edit(f);
    s.layers["jewel"] = f;
    s.layers["gen"] = gametest::emptyRows();
    return s;
}

class InputTest : public gametest::LevelTest {
protected:
    engine::Vec2 world(int c, int r) const {
        return game->board.boardLayer->convertToWorldSpace(GameScene::getPosition(c, r));
    }
    // One finger: down at `from`, through each offset (design points, y up), then up.
    void drag(int id, engine::Vec2 from, const std::vector<engine::Vec2>& offsets) {
        director->dispatchTouch(0, id, from);
        for (engine::Vec2 o : offsets) director->dispatchTouch(1, id, from + o);
        director->dispatchTouch(2, id, offsets.empty() ? from : from + offsets.back());
    }
    void tap(int c, int r) { drag(0, world(c, r), {}); }
    // The neighbour of (c, r) that the last swap attempt moved, as a direction; -1 for none.
    int swappedToward(int c, int r) const {
        const int cells[4][2] = {{c - 1, r}, {c + 1, r}, {c, r + 1}, {c, r - 1}};
        for (int d = 0; d < 4; ++d)
            if (at(cells[d][0], cells[d][1])->getActionByTag(GameScene::TAG_MOVE_ACTION)) return d;
        return -1;
    }
    // Lets a failed swap play out and the one-second rule pass.
    void rest() {
        frames(20);
        engine::Clock::advance(1.0);
        ASSERT_TRUE(settle());
    }
    bool looksActive(Jewel* j) const { return j->getTexture() == game->sheetTexture(GameScene::SHEET_ACTIVE, j->kind); }
};

TEST_F(InputTest, ADragBecomesOneMoveAlongItsLongerSide) {
    ASSERT_TRUE(build(quietBoard()));
    struct Case {
        const char* what;
        std::vector<engine::Vec2> path;  // finger offsets from the piece, y up
        int direction;                   // -1: no move
    };
    const Case cases[] = {
        {"37 right and 37 down is not yet a swipe", {{37, -37}}, -1},
        {"37.9 right truncates to 37", {{37.9f, 0}}, -1},
        {"38 right and 10 up", {{38, 10}}, JEWEL_MOVE_RIGHT},
        {"40 left", {{-40, 0}}, JEWEL_MOVE_LEFT},
        {"a tie of 40 right and 40 down is vertical", {{40, -40}}, JEWEL_MOVE_DOWN},
        {"a tie of 40 left and 40 up", {{-40, 40}}, JEWEL_MOVE_UP},
        {"slowly: nothing until the threshold, then down", {{0, -20}, {0, -37}, {0, -38}}, JEWEL_MOVE_DOWN},
        {"a second swipe in the same touch does nothing", {{45, 0}, {-45, 0}, {-90, 0}}, JEWEL_MOVE_RIGHT},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Jewel* piece = at(4, 5);
        drag(0, world(4, 5), k.path);
        EXPECT_EQ(swappedToward(4, 5), k.direction);
        EXPECT_EQ(piece->touchState, Jewel::TOUCH_IDLE) << "the finger was lifted";
        EXPECT_EQ(view().limitLeft(), 20) << "a failed swap costs no move";
        rest();
    }
}

TEST_F(InputTest, TouchesAPieceDoesNotClaim) {
    ASSERT_TRUE(build(quietBoard([](auto& f) { f[5][4] = 'r'; })));
    // A rock never hears the finger: nothing is selected, nothing swaps.
    drag(0, world(4, 5), {{45, 0}});
    EXPECT_EQ(game->cycle.selectedJewel.get(), nullptr);
    EXPECT_EQ(swappedToward(4, 5), -1);

    // A second finger on a piece already touched is refused; the first still swipes.
    Jewel* piece = at(2, 5);
    director->dispatchTouch(0, 0, world(2, 5));
    EXPECT_EQ(piece->touchState, Jewel::TOUCH_STARTED);
    director->dispatchTouch(0, 1, world(2, 5));
    director->dispatchTouch(1, 1, world(2, 5) + engine::Vec2(0, 45));
    EXPECT_EQ(swappedToward(2, 5), -1);
    director->dispatchTouch(2, 1, world(2, 5) + engine::Vec2(0, 45));
    EXPECT_EQ(piece->touchState, Jewel::TOUCH_STARTED) << "the refused finger's end is not this piece's";
    director->dispatchTouch(1, 0, world(2, 5) + engine::Vec2(-45, 0));
    EXPECT_EQ(swappedToward(2, 5), JEWEL_MOVE_LEFT);
    director->dispatchTouch(2, 0, world(2, 5) + engine::Vec2(-45, 0));
    EXPECT_EQ(piece->touchState, Jewel::TOUCH_IDLE);

    // The touch area is the picture's size around the anchor, halved by integer division.
    engine::Rect area = piece->rect();
    EXPECT_EQ(area.origin.x, -38);
    EXPECT_EQ(area.origin.y, -38);
    EXPECT_EQ(area.size.width, 77);
    EXPECT_EQ(area.size.height, 77);
}

TEST_F(InputTest, TapToSwap) {
    struct Case {
        const char* what;
        int secondC, secondR;  // the second tap, after one on (4, 5)
        bool swaps;
    };
    const Case cases[] = {
        {"the right neighbour", 5, 5, true},
        {"the piece below", 4, 6, true},
        {"two cells away moves the selection", 6, 5, false},
        {"a diagonal neighbour moves the selection", 5, 6, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(build(quietBoard()));
        engine::Node* marker = game->board.boardLayer->getChildByTag(GameScene::TAG_SELECT);
        ASSERT_NE(marker, nullptr);
        Jewel* first = at(4, 5);
        Jewel* second = at(k.secondC, k.secondR);
        tap(4, 5);
        EXPECT_EQ(game->cycle.selectedJewel.get(), first);
        EXPECT_TRUE(marker->isVisible());
        EXPECT_EQ(marker->getPosition(), first->getPosition());
        EXPECT_TRUE(looksActive(first));
        tap(k.secondC, k.secondR);
        EXPECT_EQ(first->getActionByTag(GameScene::TAG_MOVE_ACTION) != nullptr, k.swaps);
        EXPECT_EQ(second->getActionByTag(GameScene::TAG_MOVE_ACTION) != nullptr, k.swaps);
        if (k.swaps) {
            EXPECT_EQ(game->cycle.selectedJewel.get(), nullptr);
            EXPECT_FALSE(marker->isVisible());
        } else {
            EXPECT_EQ(game->cycle.selectedJewel.get(), second);
            EXPECT_TRUE(marker->isVisible());
            EXPECT_EQ(marker->getPosition(), second->getPosition());
            EXPECT_FALSE(looksActive(first));
            EXPECT_TRUE(looksActive(second));
        }
    }
}

TEST_F(InputTest, AStaleSelectionBlocksTapsUntilASwipe) {
    ASSERT_TRUE(build(quietBoard()));
    tap(4, 5);
    at(4, 5)->collectState = Jewel::COLLECT_MARKED;  // no longer swappable
    tap(6, 5);
    EXPECT_EQ(game->cycle.selectedJewel.get(), at(4, 5));
    EXPECT_FALSE(looksActive(at(6, 5)));
    drag(0, world(6, 5), {{0, 45}});
    EXPECT_EQ(swappedToward(6, 5), JEWEL_MOVE_UP) << "a swipe replaces the stale selection";
}

TEST_F(InputTest, TheBoardIsMovingWhileAPieceIsOffItsCellOrAnEntryCellIsEmpty) {
    struct Case {
        const char* what;
        std::function<void(GameScene*)> change;
        bool moving;
    };
    const Case cases[] = {
        {"at rest", [](GameScene*) {}, false},
        {"a piece a little off its cell",
         [](GameScene* g) { g->board.jewelGrid[3][7]->setPosition(GameScene::getPosition(3, 7) + engine::Vec2(0, 0.5f)); },
         true},
        {"a marked piece off its cell does not count",
         [](GameScene* g) {
             g->board.jewelGrid[3][7]->collectState = Jewel::COLLECT_MARKED;
             g->board.jewelGrid[3][7]->setPosition(GameScene::getPosition(3, 7) + engine::Vec2(5, 0));
         },
         false},
        {"an entry cell waiting for a piece", [](GameScene* g) { g->setTileIDJewel(0, engine::Vec2(6, 1)); }, true},
        {"an empty cell that is no entry", [](GameScene* g) { g->setTileIDJewel(0, engine::Vec2(6, 2)); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LevelPlan s = quietBoard();
        s.layers["gen"] = gametest::genOnTop();
        ASSERT_TRUE(build(s));
        k.change(game);
        game->unlockTouch();
        EXPECT_EQ(view().boardMoving(), k.moving);
    }
    // While it moves, neither taps nor swipes start anything.
    game->board.jewelGrid[4][5]->setPosition(GameScene::getPosition(4, 5) + engine::Vec2(1, 0));
    game->unlockTouch();
    ASSERT_TRUE(view().boardMoving());
    game->moveJewel(at(2, 5), JEWEL_MOVE_RIGHT);
    EXPECT_EQ(swappedToward(2, 5), -1);
    game->choseJewel(at(2, 5));
    EXPECT_EQ(game->cycle.selectedJewel.get(), nullptr);
}

}  // namespace
