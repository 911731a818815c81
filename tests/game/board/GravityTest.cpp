// Gravity and refill: the model moves first, so most cases look at the grid right after one
// sort; the rest let the board settle and look at what came to rest.
#include "../GameTestSupport.h"

#include <algorithm>

namespace {

using gametest::LevelPlan;

class GravityTest : public gametest::LevelTest {};

TEST_F(GravityTest, StraightFallsStopAtRopeAndBars) {
    LevelPlan s;
    auto f = gametest::stripedField();
    f[6][2] = '.';  // a plain hole: filled from straight above
    f[4][6] = '.';  // a hole under a roped piece
    f[4][7] = '.';  // a hole under a bar
    f[3][7] = '.';
    s.layers["jewel"] = f;
    s.layers["gen"] = gametest::emptyRows();
    auto rope = gametest::emptyRows(), bar = rope;
    rope[3][6] = 'p';
    bar[3][7] = 'b';
    s.layers["rope"] = rope;
    s.layers["map"] = bar;
    ASSERT_TRUE(build(s, "built"));
    Jewel* above2 = at(2, 5);
    Jewel* roped = at(6, 3);
    for (int c = 0; c < GameScene::COLS; ++c) game->sortJewelByCol(c);
    EXPECT_EQ(at(2, 6), above2);
    EXPECT_EQ(above2->dropPath.size(), 1u);
    EXPECT_EQ(game->getMapJewel(2, 1), 0);  // the column moved down by one
    EXPECT_EQ(at(6, 3), roped);
    EXPECT_EQ(game->getMapJewel(6, 4), 0);
    EXPECT_EQ(game->getMapJewel(7, 4), 0);
    EXPECT_FALSE(game->waitJewelDrop(6, 4));
    EXPECT_FALSE(game->waitJewelDrop(7, 4));
}

TEST_F(GravityTest, HolesUnderABarFillDiagonallyFromAlternatingSides) {
    LevelPlan s;
    auto f = gametest::stripedField();
    f[3][4] = f[4][4] = f[5][4] = '.';
    s.layers["jewel"] = f;
    s.layers["gen"] = gametest::emptyRows();
    auto bar = gametest::emptyRows();
    bar[3][4] = 'b';
    s.layers["map"] = bar;
    ASSERT_TRUE(build(s, "built"));
    Jewel* left = at(3, 4);
    Jewel* leftAbove = at(3, 3);
    Jewel* right = at(5, 3);
    game->sortJewel();
    EXPECT_EQ(at(4, 5), left) << "the first slide comes from the upper left";
    EXPECT_EQ(at(3, 4), leftAbove) << "and its column refills behind it";
    EXPECT_EQ(game->getMapJewel(4, 4), 0) << "one slide per column and pass";
    game->sortJewel();
    EXPECT_EQ(at(4, 4), right) << "the next slide comes from the other side";
}

TEST_F(GravityTest, NewPiecesEnterAsAColumnAboveTheBoard) {
    LevelPlan s;
    auto f = gametest::stripedField();
    f[1][5] = f[2][5] = '.';
    s.layers["jewel"] = f;
    auto gen = gametest::emptyRows();
    gen[1][5] = 'g';
    s.layers["gen"] = gen;
    ASSERT_TRUE(build(s, "built"));
    ASSERT_EQ(at(5, 3)->getPositionY(), -231);
    game->addNewJewels();
    ASSERT_NE(game->getMapJewel(5, 2), 0);
    ASSERT_NE(game->getMapJewel(5, 1), 0);
    EXPECT_EQ(at(5, 2)->getPositionY(), 77) << "-231 + 154 is below 0";
    EXPECT_EQ(at(5, 1)->getPositionY(), 231) << "77 + 154";
    EXPECT_EQ(at(5, 1)->getPositionX(), 385);
    EXPECT_EQ(styleValue(at(5, 1)->style), 0);
}

// A level file without bars around the field: nothing may fall into row 10 or slide into
// columns 0 and 9, however the holes lie.
TEST_F(GravityTest, PiecesNeverLeaveThePlayableField) {
    LevelPlan s;
    auto f = gametest::stripedField();
    f[9][1] = f[9][8] = '.';
    f[1][1] = f[1][8] = 'r';
    s.layers["jewel"] = f;
    s.layers["gen"] = gametest::emptyRows();
    ASSERT_TRUE(build(s));
    int pieces = 0;
    for (int c = 0; c < GameScene::COLS; ++c)
        for (int r = 0; r < GameScene::ROWS; ++r) {
            bool field = GameScene::isPlayableCell(c, r);
            if (!field) {
                EXPECT_EQ(game->getMapJewel(c, r), 0) << c << "," << r;
            }
            if (field && game->getMapJewel(c, r)) {
                ++pieces;
                EXPECT_EQ(at(c, r)->getPosition(), GameScene::getPosition(c, r));
            }
        }
    EXPECT_EQ(pieces, 70) << boardText();
}

TEST_F(GravityTest, TheLandingSoundPlaysOncePerRowOfFallingPieces) {
    LevelPlan s;
    auto f = gametest::stripedField();
    gametest::put(f, 1, 5, "111");  // collected as soon as the board is released
    s.layers["jewel"] = f;
    s.layers["gen"] = gametest::emptyRows();
    ASSERT_TRUE(build(s));
    auto sounds = gametest::playedEffects();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "jewels_matched.mp3"), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "drop.mp3"), 4) << "rows 2 to 5 each had pieces falling";
    EXPECT_EQ(view().score(), 30);
}

TEST_F(GravityTest, ABoardWithoutMovesIsReshuffledForAMove) {
    LevelPlan s;
    s.layers["jewel"] = gametest::stripedField();
    s.layers["gen"] = gametest::emptyRows();
    ASSERT_TRUE(build(s));
    Jewel* before = at(4, 4);
    engine::RefPtr<Jewel> keep(before);
    bool banner = false;
    for (int i = 0; i < 60 && !banner; ++i) {
        frames(1);
        for (const auto& e : GameEvents::take()) banner |= e.kind == "banner" && e.name == "no_more.png";
    }
    ASSERT_TRUE(banner);
    EXPECT_EQ(view().limitLeft(), 19);
    EXPECT_GT(view().lockCount(), 0);
    frames(32);  // the old pieces have shrunk away; the board stays held for another second
    EXPECT_GT(view().lockCount(), 0);
    EXPECT_NE(at(4, 4), before);
    EXPECT_EQ(before->getParent(), nullptr);
    EXPECT_EQ(game->getMapJewel(4, 4), before->kind) << "the layer keeps the old kind";
}

}  // namespace
