// Match finding on frozen boards: runs, their order, what breaks a run, and the move
// search used by hints.
#include "../GameTestSupport.h"

namespace {

using gametest::cells;
using gametest::LevelPlan;
using gametest::put;

class MatchTest : public gametest::LevelTest {};

TEST_F(MatchTest, RunsOfAPieceAreFoundInItsRowAndColumn) {
    LevelPlan s;
    auto f = gametest::quietField();
    put(f, 1, 3, "11121");  // a run of three, then a lone 1 after a 2
    put(f, 2, 6, "111");    // with the two below (2,6): an L of five
    f[7][2] = '1';
    f[8][2] = '1';
    put(f, 1, 9, "222");    // middle under ice: no run
    f[5][8] = f[6][8] = f[7][8] = '2';  // middle under rope: a run
    put(f, 1, 1, "11c11");  // a colour bomb between two pairs
    s.layers["jewel"] = f;
    s.layers["gen"] = gametest::emptyRows();
    auto ice = gametest::emptyRows(), rope = ice;
    ice[9][2] = 'i';
    rope[6][8] = 'p';
    s.layers["ice"] = ice;
    s.layers["rope"] = rope;
    ASSERT_TRUE(build(s, "built")) << "level not built";
    struct Case {
        int c, r;
        const char* want;
    };
    const Case cases[] = {
        {5, 3, "1,3 2,3 3,3"},          // the piece itself is not in the run of its row
        {2, 3, "1,3 2,3 3,3 2,6 2,7 2,8"},  // and every run of its kind in its column
        {2, 6, "2,6 3,6 4,6 2,7 2,8"},  // row members first, the corner listed once
        {1, 9, ""},                     // ice breaks the run
        {8, 5, "8,5 8,6 8,7"},          // rope does not
        {1, 1, ""},                     // 1 1 bomb 1 1 is no run
        {3, 1, ""},                     // nor for the bomb itself
    };
    for (const Case& k : cases) EXPECT_EQ(cells(game->getCollectJewels(at(k.c, k.r))), k.want) << k.c << "," << k.r;
    EXPECT_EQ(cells(game->collectJewelByRow(at(1, 3))), "2,3 3,3");
    EXPECT_EQ(cells(game->collectJewelByCol(at(2, 6))), "2,7 2,8");
    EXPECT_EQ(cells(game->collectAllJewelRow()), "1,3 2,3 3,3 2,6 3,6 4,6");
    EXPECT_EQ(cells(game->collectAllJewelCol()), "2,6 2,7 2,8 8,5 8,6 8,7");
    EXPECT_TRUE(game->hasCollectAllJewel());
}

// The whole-board scans read the field once and walk runs from cells; a piece whose own
// col and row are not its cell sends them the long way, from the pieces' fields. Both ways
// find the same runs in the same order on the same board: what a colour bomb, a marked
// piece and ice do to a run, rows and columns alike, the scan going on after each run.
TEST_F(MatchTest, TheWholeBoardScansFindTheSameRunsEitherWay) {
    LevelPlan s;
    auto f = gametest::quietField();
    put(f, 1, 2, "1111c");  // a run of four, the bomb after it not in it
    put(f, 2, 4, "c11");    // a bomb starts no run of another kind
    put(f, 1, 7, "222522");  // two pairs: no run; the 5 is marked below
    for (int r = 4; r <= 8; ++r) f[static_cast<size_t>(r)][8] = '4';  // a column of five, iced in the middle
    for (int r = 6; r <= 9; ++r) f[static_cast<size_t>(r)][6] = '5';
    s.layers["jewel"] = f;
    s.layers["gen"] = gametest::emptyRows();
    auto ice = gametest::emptyRows();
    ice[6][8] = 'i';
    s.layers["ice"] = ice;
    ASSERT_TRUE(build(s, "built")) << "level not built";
    at(4, 7)->kind = 2;
    at(4, 7)->collectState = Jewel::COLLECT_MARKED;  // 2 2 2 (marked 2) 2 2: one run of three
    const std::string rows = cells(game->collectAllJewelRow()), cols = cells(game->collectAllJewelCol());
    EXPECT_EQ(rows, "1,2 2,2 3,2 4,2 1,7 2,7 3,7");
    EXPECT_EQ(cols, "6,6 6,7 6,8 6,9");
    // The collect pass asks for both at once.
    auto both = [this](const std::string& r, const std::string& c) {
        std::vector<Jewel*> v, h;
        game->collectAllRuns(v, h);
        EXPECT_EQ(cells(h), r);
        EXPECT_EQ(cells(v), c);
    };
    both(rows, cols);
    // A piece away from every run, its fields set elsewhere: the long way, the same answer.
    Jewel* off = at(1, 5);
    off->row = 3;
    EXPECT_EQ(cells(game->collectAllJewelRow()), rows);
    EXPECT_EQ(cells(game->collectAllJewelCol()), cols);
    both(rows, cols);
    off->row = 5;
}

TEST_F(MatchTest, WaitingWorkIsAMarkedPieceOrARun) {
    LevelPlan s;
    s.layers["jewel"] = gametest::quietField();
    s.layers["gen"] = gametest::emptyRows();
    ASSERT_TRUE(build(s, "built"));
    EXPECT_FALSE(game->hasCollectAllJewel());
    for (int c = 1; c <= 3; ++c) {  // three colour bombs side by side are no line
        at(c, 5)->kind = Jewel::KIND_COLOUR_BOMB;
        at(c, 5)->style = toStyle(80);
    }
    EXPECT_FALSE(game->hasCollectAllJewel());
    for (int c = 1; c <= 3; ++c) {
        at(c, 5)->kind = 2;
        at(c, 5)->style = toStyle(0);
    }
    EXPECT_TRUE(game->hasCollectAllJewel()) << "the same cells in one colour are";
    for (int c = 1; c <= 3; ++c) at(c, 5)->kind = (c + 5) % 2 ? 3 : 4;  // the checkerboard again
    EXPECT_FALSE(game->hasCollectAllJewel());
    at(4, 4)->collectState = Jewel::COLLECT_MARKED;
    EXPECT_TRUE(game->hasCollectAllJewel());
    at(4, 4)->collectState = Jewel::COLLECT_NORMAL;
    // During the bonus a run only counts once every bonus star has landed.
    at(1, 1)->kind = at(2, 1)->kind = at(3, 1)->kind = 5;
    EXPECT_TRUE(game->hasCollectAllJewel());
    game->status.gameStatus = GameStatus::Bonus;
    game->status.bonusCells.emplace_back(1, 1);
    EXPECT_FALSE(game->hasCollectAllJewel());
    game->status.bonusCells.clear();
    EXPECT_TRUE(game->hasCollectAllJewel());
    game->status.gameStatus = GameStatus::Playing;
}

TEST_F(MatchTest, MovesTheHintWouldShow) {
    LevelPlan s;
    auto f = gametest::emptyRows();
    // (2,2): a colour bomb with a roped left and a free right neighbour.
    put(f, 1, 2, "1c2");
    // (6,5): a colour bomb whose only free neighbour is below (rock left, ice above).
    f[4][6] = '2';
    put(f, 5, 5, "rc");
    f[6][6] = '5';
    // (2,8) style 60 beside a style 50: two specials.
    put(f, 1, 8, "1hv");
    // (5,8): a plain 2; swapped right it completes 2 2 2.
    put(f, 5, 8, "2122");
    s.layers["jewel"] = f;
    s.layers["gen"] = gametest::emptyRows();
    auto ice = gametest::emptyRows(), rope = ice;
    rope[2][1] = 'p';
    ice[4][6] = 'i';
    s.layers["ice"] = ice;
    s.layers["rope"] = rope;
    ASSERT_TRUE(build(s, "built"));
    struct Case {
        int c, r;
        const char* want;
    };
    const Case cases[] = {
        {2, 2, "2,2 3,2"},  // bomb: left is roped, right is free
        {6, 5, "6,5 6,6"},  // bomb: only the piece below can be swapped
        {2, 8, "2,8 3,8"},  // two specials set each other off
        {1, 2, ""},         // roped pieces are never moved
        {5, 5, ""},         // nor rocks
    };
    for (const Case& k : cases) EXPECT_EQ(cells(game->checkEatable(k.c, k.r)), k.want) << k.c << "," << k.r;
    std::vector<Jewel*> line;
    EXPECT_TRUE(game->checkSwapJewel(5, 8, line));
    EXPECT_EQ(line.size(), 3u) << cells(line);
    EXPECT_EQ(cells(game->checkEatable(5, 8)), cells(line));
}

TEST_F(MatchTest, NoPlainJewelToPick) {
    LevelPlan s;
    auto f = gametest::emptyRows();
    put(f, 1, 4, "rRvhac");
    s.layers["jewel"] = f;
    s.layers["gen"] = gametest::emptyRows();
    ASSERT_TRUE(build(s, "built"));
    EXPECT_EQ(game->searchAliveJewel(), nullptr);
    at(3, 4)->setStyle(toStyle(0));
    EXPECT_EQ(game->searchAliveJewel(), at(3, 4));
}

}  // namespace
