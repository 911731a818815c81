// A piece whose picture is missing is still a piece: a rock of a level that has no tile
// (or a sheet that did not load) used to recurse between the piece's and the sprite's
// initialisation until the stack ran out.
#include "../GameTestSupport.h"

namespace {

class PieceWithoutPictureTest : public gametest::LevelTest {};

TEST_F(PieceWithoutPictureTest, ARockOfALevelWithoutTileIsMadeWithoutPicture) {
    gametest::LevelPlan s;
    s.layers["jewel"] = gametest::quietField();
    s.layers["gen"] = gametest::genOnTop();
    ASSERT_TRUE(build(s, "built"));
    Jewel* rock = game->createRock(Jewel::KIND_ROCK, 7);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->getTexture(), nullptr);
    EXPECT_EQ(rock->rockLevel, 7);
    EXPECT_EQ(rock->touchWidth, 0);
    Jewel* bare = Jewel::create(nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getTexture(), nullptr);
}

}  // namespace
