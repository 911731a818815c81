// The swap and resolve cycle on a released board: which swaps stand, what they cost, which
// piece becomes special, the one-second rule, and the score of cascades.
#include "../GameTestSupport.h"

#include "engine/base/Clock.h"

namespace {

using gametest::LevelPlan;
using gametest::put;

LevelPlan fieldWith(const std::function<void(gametest::Rows&)>& edit, bool striped = false) {
    LevelPlan s;
    auto f = striped ? gametest::stripedField() : gametest::quietField();
    edit(f);
    s.layers["jewel"] = f;
    s.layers["gen"] = gametest::emptyRows();
    return s;
}

int markedCount(GameScene* g) {
    int n = 0;
    for (int c = 0; c < GameScene::COLS; ++c)
        for (int r = 0; r < GameScene::ROWS; ++r)
            if (g->getMapJewel(c, r) && g->board.jewelGrid[c][r] && g->board.jewelGrid[c][r]->isMarked()) ++n;
    return n;
}

class SwapTest : public gametest::LevelTest {};

TEST_F(SwapTest, TheSwappedPieceBecomesTheSpecialItsLineEarns) {
    struct Case {
        const char* what;
        std::function<void(gametest::Rows&)> board;
        int c, r, direction;  // the swipe
        int style;            // of the moved piece on its new cell
        int marked;           // pieces marked for collection
    };
    const Case cases[] = {
        {"four across", [](auto& f) { put(f, 1, 4, "1121"); f[5][3] = '1'; }, 3, 5, JEWEL_MOVE_UP, 60, 3},
        {"four down",
         [](auto& f) { f[2][2] = f[3][2] = f[5][2] = '1'; f[4][2] = '2'; f[4][3] = '1'; },
         3, 4, JEWEL_MOVE_LEFT, 50, 3},
        {"five in a row", [](auto& f) { put(f, 1, 6, "11211"); f[7][3] = '1'; }, 3, 7, JEWEL_MOVE_UP, 80, 4},
        {"an L of five",
         [](auto& f) { put(f, 1, 6, "112"); f[7][3] = f[8][3] = '1'; f[6][4] = '1'; },
         4, 6, JEWEL_MOVE_LEFT, 70, 4},
        {"two lines of three",
         [](auto& f) { put(f, 3, 4, "1211"); f[2][3] = f[3][3] = '2'; },
         3, 4, JEWEL_MOVE_RIGHT, 0, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(build(fieldWith(k.board)));
        Jewel* mover = at(k.c, k.r);
        const int kind = mover->kind;
        game->moveJewel(mover, k.direction);
        EXPECT_EQ(styleValue(mover->style), k.style);
        EXPECT_EQ(mover->kind, k.style == 80 ? 80 : kind);
        EXPECT_EQ(mover->isMarked(), k.style == 0);
        EXPECT_EQ(markedCount(game), k.marked);
        EXPECT_EQ(view().limitLeft(), 19);
        ASSERT_TRUE(settle());
    }
}

TEST_F(SwapTest, AFailedSwapPlaysThereAndBackAndCostsNothing) {
    ASSERT_TRUE(build(fieldWith([](auto& f) { put(f, 1, 9, "12"); })));
    Jewel* a = at(1, 9);
    Jewel* b = at(2, 9);
    game->cycle.turnDone = false;
    game->moveJewel(a, JEWEL_MOVE_RIGHT);
    EXPECT_EQ(view().limitLeft(), 20);
    EXPECT_TRUE(game->cycle.turnDone);
    EXPECT_EQ(at(1, 9), a);  // the model is back at once
    EXPECT_EQ(at(2, 9), b);
    EXPECT_NE(a->getActionByTag(GameScene::TAG_MOVE_ACTION), nullptr);
    frames(6);  // 0.2 s: there
    EXPECT_NEAR(a->getPositionX(), GameScene::getPosition(2, 9).x, 1.0f);
    EXPECT_NEAR(b->getPositionX(), GameScene::getPosition(1, 9).x, 1.0f);
    frames(7);  // and back
    EXPECT_EQ(a->getPosition(), GameScene::getPosition(1, 9));
    EXPECT_EQ(b->getPosition(), GameScene::getPosition(2, 9));
    EXPECT_EQ(markedCount(game), 0);
}

TEST_F(SwapTest, AtMostOneSwapPerSecondOfWallClock) {
    ASSERT_TRUE(build(fieldWith([](auto& f) { put(f, 1, 9, "1212"); })));
    const int64_t t0 = engine::Clock::microseconds();
    game->moveJewel(at(1, 9), JEWEL_MOVE_RIGHT);  // fails, but is a swap
    frames(15);
    struct Case {
        int64_t after;  // microseconds after the first swap
        bool accepted;
    };
    for (const Case& k : {Case{500000, false}, Case{999000, false}, Case{1000000, true}}) {
        engine::Clock::setMicroseconds(t0 + k.after);
        Jewel* j = at(3, 9);
        game->moveJewel(j, JEWEL_MOVE_RIGHT);
        EXPECT_EQ(j->getActionByTag(GameScene::TAG_MOVE_ACTION) != nullptr, k.accepted) << k.after;
    }
}

TEST_F(SwapTest, MovesThatAreRefused) {
    // (4,5) is the piece swiped; its neighbours are each blocked in a different way.
    LevelPlan s = fieldWith([](auto& f) {
        f[5][3] = 'r';  // rock on the left
        f[5][4] = '1';
        f[1][1] = '1';  // and a piece on the border's edge
    });
    auto ice = gametest::emptyRows(), rope = ice, bar = ice;
    ice[4][4] = 'i';   // above: ice
    rope[6][4] = 'p';  // below: rope
    bar[5][5] = 'b';   // right: bar
    s.layers["ice"] = ice;
    s.layers["rope"] = rope;
    s.layers["map"] = bar;
    ASSERT_TRUE(build(s));
    struct Case {
        int c, r, direction;
    };
    for (const Case& k : {Case{4, 5, JEWEL_MOVE_LEFT}, Case{4, 5, JEWEL_MOVE_UP}, Case{4, 5, JEWEL_MOVE_DOWN},
                          Case{4, 5, JEWEL_MOVE_RIGHT}, Case{1, 1, JEWEL_MOVE_UP}, Case{1, 1, JEWEL_MOVE_LEFT}}) {
        Jewel* j = at(k.c, k.r);
        game->moveJewel(j, k.direction);
        EXPECT_EQ(j->getActionByTag(GameScene::TAG_MOVE_ACTION), nullptr) << k.c << "," << k.r << " " << k.direction;
        EXPECT_EQ(at(k.c, k.r), j);
        EXPECT_EQ(view().limitLeft(), 20);
    }
}

TEST_F(SwapTest, AColourBombSwapCountsAMoveWithoutALine) {
    ASSERT_TRUE(build(fieldWith([](auto& f) { put(f, 1, 9, "c2"); })));
    game->moveJewel(at(1, 9), JEWEL_MOVE_RIGHT);
    EXPECT_EQ(view().limitLeft(), 19);
}

// Two specials swapped (or a colour bomb with anything) go off together instead of making a
// line; whatever they then do, neither may stay half-moved on the board.
TEST_F(SwapTest, SwappedSpecialsLeaveNoPieceBehindHalfway) {
    for (const char* pair : {"vh", "aa", "va", "c4", "4c", "cc", "ch"}) {
        SCOPED_TRACE(pair);
        ASSERT_TRUE(build(fieldWith([pair](auto& f) { put(f, 4, 9, pair); })));
        engine::RefPtr<Jewel> a(at(4, 9)), b(at(5, 9));
        game->moveJewel(a.get(), JEWEL_MOVE_RIGHT);
        EXPECT_EQ(view().limitLeft(), 19);
        ASSERT_TRUE(settle()) << boardText() << view().lockCount() << game->hasPush() << game->hasCollectAllJewel();
        for (Jewel* j : {a.get(), b.get()}) {
            bool onBoard = j->getParent() && game->getJewel(j->col, j->row) == j;
            if (onBoard) {
                EXPECT_EQ(j->getPosition(), GameScene::getPosition(j->col, j->row));
            }
        }
    }
}

// A line that is already on the board when it is released is collected at once (ten points
// a piece); the pieces that fall onto it make a vertical four, which gives the piece that
// fell first in its group a style 60 and scores twenty a piece.
TEST_F(SwapTest, CascadesScoreMoreAndFallsMakeTheOtherStripe) {
    struct Case {
        const char* what;
        std::function<void(gametest::Rows&)> board;
        int fallerC, fallerR;  // the piece that will carry the special
        int endC, endR;        // where it rests at the end
        int style;
    };
    const Case cases[] = {
        {"four down after a fall",
         [](auto& f) {
             f[1][2] = f[2][2] = '1';
             put(f, 1, 3, "555");
             f[4][2] = f[5][2] = '1';
         },
         2, 1, 2, 5, 60},
        {"four across after a fall",
         [](auto& f) {
             f[4][3] = '1';
             f[5][3] = f[6][3] = '5';
             put(f, 1, 7, "1151");
         },
         3, 4, 3, 7, 50},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(build(fieldWith(k.board, true), "built"));
        Jewel* faller = at(k.fallerC, k.fallerR);
        for (int i = 0; i < 300 && !game->isMissionOpen(); ++i) frames(1);
        ASSERT_TRUE(game->dismissMission());
        ASSERT_TRUE(settle()) << boardText();
        EXPECT_EQ(at(k.endC, k.endR), faller) << boardText();
        EXPECT_EQ(styleValue(faller->style), k.style);
        EXPECT_EQ(view().score(), 3 * 10 + 3 * 20);
    }
}

// Lines already on the board when it is released: no piece has just fallen, so a line of
// four or five gives its special to its last piece, and a crossing to the shared piece.
TEST_F(SwapTest, LinesOnTheStartingBoardMakeTheirSpecialsToo) {
    struct Case {
        const char* what;
        std::function<void(gametest::Rows&)> board;
        int c, r;  // the piece that becomes special
        int style, kind, score;
    };
    const Case cases[] = {
        {"an L", [](auto& f) { put(f, 1, 5, "111"); f[6][1] = f[7][1] = '1'; }, 1, 5, 70, 1, 40},
        {"five across", [](auto& f) { put(f, 1, 5, "11111"); }, 5, 5, 80, 80, 40},
        {"four down", [](auto& f) { f[3][2] = f[4][2] = f[5][2] = f[6][2] = '1'; }, 2, 6, 60, 1, 30},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(build(fieldWith(k.board, true), "built"));
        engine::RefPtr<Jewel> special(at(k.c, k.r));
        for (int i = 0; i < 300 && !game->isMissionOpen(); ++i) frames(1);
        ASSERT_TRUE(game->dismissMission());
        ASSERT_TRUE(settle()) << boardText();
        EXPECT_EQ(styleValue(special->style), k.style);
        EXPECT_EQ(special->kind, k.kind);
        EXPECT_NE(special->getParent(), nullptr);
        EXPECT_EQ(at(special->col, special->row), special.get());
        EXPECT_EQ(view().score(), k.score);
    }
}

}  // namespace
