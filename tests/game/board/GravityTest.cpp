// Gravity and refill, every test of them: the model moves first, so most cases look at the
// grid right after one sort; the rest let the board settle and look at what came to rest.
#include "../GameTestSupport.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/action/Action.h"
#include "engine/text/LabelTTF.h"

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

// Falls are started only while some piece holds a path, so the count of pending paths must
// follow every way a path ends: its fall starts, or its piece leaves the board with it. A
// marked piece keeps its path (it gets no fall) and is set moving once it is unmarked.
TEST_F(GravityTest, APendingPathCountsUntilItsFallStartsOrItsPieceGoes) {
    LevelPlan s;
    auto f = gametest::quietField();
    f[6][2] = '.';  // column 2, rows 1-5 come down one row each, making no line
    s.layers["jewel"] = f;
    s.layers["gen"] = gametest::emptyRows();
    ASSERT_TRUE(build(s, "built"));
    const int base = DropPath::pending();
    game->sortJewelByCol(2);
    ASSERT_EQ(DropPath::pending(), base + 5);

    Jewel* marked = at(2, 6);
    marked->collectState = Jewel::COLLECT_MARKED;
    engine::WeakRef<Jewel> gone(at(2, 5));
    // Blasted away with its path still pending.
    game->setTileIDJewel(0, engine::Vec2(2, 5));
    game->board.setJewel(2, 5, nullptr);
    gone.get()->removeFromParent();
    game->pushJewel();
    for (int r = 2; r <= 4; ++r) EXPECT_NE(at(2, r)->getActionByTag(GameScene::TAG_MOVE_ACTION), nullptr) << r;
    EXPECT_EQ(marked->getActionByTag(GameScene::TAG_MOVE_ACTION), nullptr);
    EXPECT_EQ(marked->dropPath.size(), 1u);
    frames(1);  // the touch dispatcher lets go of the blasted piece
    ASSERT_TRUE(gone.expired()) << "the blasted piece is gone";
    EXPECT_EQ(DropPath::pending(), base + 1) << "rows 2-4 set off and the blasted piece took its path along";

    marked->collectState = Jewel::COLLECT_NORMAL;
    game->pushJewel();
    EXPECT_EQ(DropPath::pending(), base);
    EXPECT_NE(marked->getActionByTag(GameScene::TAG_MOVE_ACTION), nullptr);
    frames(30);  // a one-row fall takes a quarter of a second
    EXPECT_EQ(DropPath::pending(), base);
    EXPECT_EQ(marked->getPosition(), GameScene::getPosition(2, 6));
    EXPECT_EQ(marked->getActionByTag(GameScene::TAG_MOVE_ACTION), nullptr);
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

// The rules of falling and refilling, one board per rule: each column of the board is one
// case, so a table row names a column and what must become of it. Most cases stop at
// "built" (the board is still frozen behind the fade, so nothing but the call under test
// moves a piece) and look at the model right after one call.
class FallRulesTest : public gametest::LevelTest {
protected:
    // The field of stripedField() with the given layers laid over it.
    static LevelPlan plan(const gametest::Rows& jewels) {
        LevelPlan s;
        s.layers["jewel"] = jewels;
        s.layers["gen"] = gametest::emptyRows();
        return s;
    }

    std::vector<Jewel*> snapshot(int c) const {
        std::vector<Jewel*> v;
        for (int r = 0; r < GameScene::ROWS; ++r) v.push_back(game->getMapJewel(c, r) ? at(c, r) : nullptr);
        return v;
    }
};

// A hole at row 5 of every column, and above it what decides whether it is filled from
// straight above.
TEST_F(FallRulesTest, AHoleTakesTheFirstPieceAboveThatMayFallAndPass) {
    auto f = gametest::stripedField();
    auto rope = gametest::emptyRows(), ice = rope;
    for (int c = 1; c <= 8; ++c) f[5][static_cast<size_t>(c)] = '.';
    f[4][2] = '.';               // one empty cell between: the piece on row 3 comes down two rows
    f[4][3] = '.';
    rope[4][3] = 'p';            // an empty roped cell between: nothing passes it
    ice[4][4] = 'i';             // an iced piece holds still, and so does everything above it
    f[4][5] = '.';
    ice[4][5] = 'i';             // an empty iced cell stops the look upwards
    f[4][6] = 'r';               // a rock falls on a level that is not "mineral"
    LevelPlan s = plan(f);
    s.layers["rope"] = rope;
    s.layers["ice"] = ice;
    ASSERT_TRUE(build(s, "built"));
    at(7, 4)->collectState = Jewel::COLLECT_MARKED;  // falls, but gets no path to animate
    at(8, 4)->dropPath.push_back(GameScene::getPosition(8, 4));  // still moving: not moved again

    struct Case {
        int col, fromRow;  // the piece that must land on row 5 (fromRow 0: the hole stays)
        size_t path;       // the length of its path afterwards
    };
    const Case cases[] = {{1, 4, 1}, {2, 3, 1}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 4, 1}, {7, 4, 0}, {8, 0, 0}};
    std::vector<std::vector<Jewel*>> before;
    for (int c = 0; c < GameScene::COLS; ++c) before.push_back(snapshot(c));
    for (int c = 0; c < GameScene::COLS; ++c) game->sortJewelByCol(c);
    for (const Case& k : cases) {
        SCOPED_TRACE("column " + std::to_string(k.col));
        if (k.fromRow == 0) {
            EXPECT_EQ(game->getMapJewel(k.col, 5), 0);
            continue;
        }
        Jewel* j = before[static_cast<size_t>(k.col)][static_cast<size_t>(k.fromRow)];
        EXPECT_EQ(at(k.col, 5), j);
        EXPECT_EQ(j->row, 5);
        EXPECT_NE(game->getMapJewel(k.col, 5), 0);
        EXPECT_EQ(j->dropPath.size(), k.path);
        EXPECT_EQ(game->getMapJewel(k.col, 1), 0) << "the column above came down behind it";
    }
    EXPECT_EQ(at(2, 4), before[2][2]) << "a piece falls as far as it can: row 2 fills row 4, not row 3";
}

// Holes stacked in one column, each filled from the first piece above that may come: a
// scan that moved nothing stands for the holes above its own up to what held it, and for
// no hole when it passed a roped piece. Column 2: holes in rows 4 and 6 to 8 under a
// piece still moving on row 5: rows 6 to 8 stay empty, row 4 takes the piece of row 3.
// Column 3: holes in rows 4 to 6, an empty roped cell on row 5: row 6 takes nothing (every
// piece above has the rope between), row 5 the piece of row 3, row 4 the one of row 2.
TEST_F(FallRulesTest, StackedHolesEachTakeTheFirstPieceThatMayComeDown) {
    auto f = gametest::stripedField();
    auto rope = gametest::emptyRows();
    for (int r : {4, 6, 7, 8}) f[static_cast<size_t>(r)][2] = '.';
    for (int r = 4; r <= 6; ++r) f[static_cast<size_t>(r)][3] = '.';
    rope[5][3] = 'p';
    LevelPlan s = plan(f);
    s.layers["rope"] = rope;
    ASSERT_TRUE(build(s, "built"));
    Jewel* moving = at(2, 5);
    moving->dropPath.push_back(GameScene::getPosition(2, 5));
    const auto two = snapshot(2), three = snapshot(3);
    game->sortJewelByCol(2);
    game->sortJewelByCol(3);
    for (int r = 6; r <= 8; ++r) EXPECT_EQ(game->getMapJewel(2, r), 0) << "column 2 row " << r;
    EXPECT_EQ(at(2, 5), moving);
    EXPECT_EQ(at(2, 4), two[3]);
    EXPECT_EQ(game->getMapJewel(3, 6), 0);
    EXPECT_EQ(at(3, 5), three[3]);
    EXPECT_EQ(at(3, 4), three[2]);
    moving->dropPath.clear();
}

TEST_F(FallRulesTest, RocksFallExceptOnMineralLevels) {
    for (const char* type : {"mineral", "clear_jewel"}) {
        SCOPED_TRACE(type);
        auto f = gametest::stripedField();
        f[4][1] = 'r';
        f[5][1] = '.';
        LevelPlan s = plan(f);
        s.gameType = type;
        s.properties["game_time"] = "60";
        s.properties["level_stone"] = "{\"level\":[]}";
        s.properties["count_rock"] = "1";
        ASSERT_TRUE(build(s, "built"));
        Jewel* rock = at(1, 4);
        game->sortJewelByCol(1);
        EXPECT_EQ(at(1, 5) == rock, std::string(type) != "mineral");
    }
}

// waitJewelDrop answers for the empty cell (c, 5) of each column.
TEST_F(FallRulesTest, AnEmptyCellWaitsOnlyForWhatCanReachItFromAbove) {
    auto f = gametest::stripedField();
    auto gen = gametest::emptyRows(), rope = gen, ice = gen, bar = gen;
    for (int c = 1; c <= 8; ++c) f[5][static_cast<size_t>(c)] = '.';
    rope[4][2] = 'p';                              // a roped piece above
    ice[4][3] = 'i';                               // an iced piece above
    for (int r = 1; r <= 4; ++r) f[static_cast<size_t>(r)][4] = f[static_cast<size_t>(r)][5] = '.';
    gen[1][4] = 'g';                               // nothing between it and an entry cell
    f[4][6] = '.';                                 // a bar above, pieces above the bar
    bar[4][6] = 'b';
    gen[3][7] = 'g';                               // an entry cell below row 1
    f[3][7] = '.';
    f[4][7] = '.';
    LevelPlan s = plan(f);
    s.layers["gen"] = gen;
    s.layers["rope"] = rope;
    s.layers["ice"] = ice;
    s.layers["map"] = bar;
    ASSERT_TRUE(build(s, "built"));
    const std::pair<int, bool> cases[] = {{1, true}, {2, false}, {3, false}, {4, true},
                                          {5, false}, {6, false}, {7, true}};
    for (auto [c, waits] : cases) EXPECT_EQ(game->waitJewelDrop(c, 5), waits) << "column " << c;
}

// A hole under a bar in columns 2, 5 and 7; column 2's upper-left neighbour is iced.
TEST_F(FallRulesTest, OnlyASlideFromThePreferredSideHandsThePreferenceOver) {
    auto f = gametest::stripedField();
    auto bar = gametest::emptyRows(), ice = bar;
    for (int c : {2, 5, 7}) {
        f[4][static_cast<size_t>(c)] = f[5][static_cast<size_t>(c)] = '.';
        bar[4][static_cast<size_t>(c)] = 'b';
    }
    ice[4][1] = 'i';
    LevelPlan s = plan(f);
    s.layers["map"] = bar;
    s.layers["ice"] = ice;
    ASSERT_TRUE(build(s, "built"));
    Jewel* fromRight2 = at(3, 4);
    Jewel* fromLeft5 = at(4, 4);
    Jewel* fromRight7 = at(8, 4);
    game->reSort();
    EXPECT_EQ(at(2, 5), fromRight2) << "the left one cannot fall: the right one slides, the preference stays left";
    EXPECT_EQ(at(5, 5), fromLeft5) << "still preferring the left";
    EXPECT_EQ(at(7, 5), fromRight7) << "the slide from the left handed the preference to the right";
    EXPECT_EQ(fromLeft5->dropPath.size(), 1u);
}

// A slide from the right empties a cell of the next column that nothing above can fill (a
// bar over it): that column, full before the pass, takes its own slide in the same pass.
TEST_F(FallRulesTest, ASlideThatEmptiesTheNextColumnIsFollowedThereInTheSamePass) {
    auto f = gametest::stripedField();
    auto bar = gametest::emptyRows(), ice = bar;
    f[4][3] = f[5][3] = '.';  // (3, 5) a hole under the bar at (3, 4)
    bar[4][3] = 'b';
    f[3][4] = '.';  // a bar at (4, 3) over (4, 4)
    bar[3][4] = 'b';
    ice[4][2] = 'i';  // (2, 4) may not slide, so (4, 4) does
    LevelPlan s = plan(f);
    s.layers["map"] = bar;
    s.layers["ice"] = ice;
    ASSERT_TRUE(build(s, "built"));
    ASSERT_TRUE(game->cycle.preferLeft);
    Jewel* fromRight = at(4, 4);
    Jewel* fromLeft = at(3, 3);
    Jewel* above = at(3, 2);
    game->sortJewel();
    EXPECT_EQ(at(3, 5), fromRight);
    EXPECT_EQ(at(4, 4), fromLeft) << "column 4 had no empty slot when the pass began";
    EXPECT_NE(game->getMapJewel(4, 4), 0);
    EXPECT_EQ(at(3, 3), above) << "and column 3 refills behind that slide";
}

// Before sliding into a column, wait for a piece of that column that is still on its way
// down from at or above the sliding piece's height.
TEST_F(FallRulesTest, ASlideWaitsForAPieceFallingInTheColumnAboveIt) {
    struct Case {
        const char* what;
        int pathRow;  // the piece of column 4 given a path (0: none)
        bool slides;
    };
    const Case cases[] = {{"nothing falls in the column", 0, true},
                          {"a piece above is on its way", 2, false},
                          {"a piece below the slider is on its way", 7, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto f = gametest::stripedField();
        auto bar = gametest::emptyRows();
        f[3][4] = f[4][4] = '.';
        bar[3][4] = 'b';
        LevelPlan s = plan(f);
        s.layers["map"] = bar;
        ASSERT_TRUE(build(s, "built"));
        Jewel* slider = at(3, 3);
        if (k.pathRow) at(4, k.pathRow)->dropPath.push_back(GameScene::getPosition(4, k.pathRow));
        game->reSort();
        EXPECT_EQ(at(4, 4) == slider && game->getMapJewel(4, 4) != 0, k.slides);
        EXPECT_EQ(slider->row, k.slides ? 4 : 3);
    }
}

// Each column has its own entry cell and obstacle; which cells get a new piece.
// A stack of holes is judged from its lowest hole up: a hole waits for what its lower
// neighbour waits for unless that one is an entry cell. Column 4: holes in rows 6 to 8
// with an entry cell at row 7 and a bar at row 5; row 8 waits (the entry above it), row 7
// is the entry, and row 6, which nothing above can reach, takes a slide. Column 2: holes in
// rows 6 to 8 under a piece that may fall: none of them takes a slide.
TEST_F(FallRulesTest, AStackOfHolesWaitsFromItsLowestHoleUpToAnEntryCell) {
    auto f = gametest::stripedField();
    auto gen = gametest::emptyRows(), bar = gen;
    for (int r = 6; r <= 8; ++r) f[static_cast<size_t>(r)][4] = f[static_cast<size_t>(r)][2] = '.';
    gen[7][4] = 'g';
    f[5][4] = '.';
    bar[5][4] = 'b';
    LevelPlan s = plan(f);
    s.layers["gen"] = gen;
    s.layers["map"] = bar;
    ASSERT_TRUE(build(s, "built"));
    EXPECT_TRUE(game->waitJewelDrop(4, 8));
    EXPECT_FALSE(game->waitJewelDrop(4, 6));
    Jewel* left = at(3, 5);
    Jewel* right = at(5, 5);
    const auto column2 = snapshot(2);
    game->reSort();
    EXPECT_TRUE(at(4, 6) == left || at(4, 6) == right) << "row 6 of column 4 took no slide";
    EXPECT_NE(game->getMapJewel(4, 6), 0);
    EXPECT_EQ(game->getMapJewel(4, 7), 0);
    EXPECT_EQ(game->getMapJewel(4, 8), 0);
    EXPECT_EQ(snapshot(2), column2) << "a hole under a piece that may fall took a slide";
}

TEST_F(FallRulesTest, NewPiecesComeOnlyFromAnOpenEntryCellAtOrAboveTheHole) {
    auto f = gametest::stripedField();
    auto gen = gametest::emptyRows(), rope = gen, bar = gen;
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 5; ++r) f[static_cast<size_t>(r)][static_cast<size_t>(c)] = '.';
    for (int c = 1; c <= 6; ++c) gen[1][static_cast<size_t>(c)] = 'g';
    rope[2][2] = 'p';          // rope under the entry cell: only the entry cell fills
    bar[3][3] = 'b';           // a bar on the way: the cells under it stay empty
    f[2][4] = '4';             // a piece under the entry cell: the cells under it wait for it
    gen[1][5] = '.';
    gen[3][5] = 'g';           // an entry cell on row 3: the cells above it stay empty
    gen[1][6] = '.';           // no entry cell at all
    LevelPlan s = plan(f);
    s.layers["gen"] = gen;
    s.layers["rope"] = rope;
    s.layers["map"] = bar;
    ASSERT_TRUE(build(s, "built"));
    game->addNewJewels();
    const std::pair<int, std::set<int>> cases[] = {{1, {1, 2, 3, 4, 5}}, {2, {1}}, {3, {1, 2}},
                                                   {4, {1}},             {5, {3, 4, 5}}, {6, {}}};
    for (const auto& [c, rows] : cases) {
        for (int r = 1; r <= 5; ++r) {
            bool created = game->getMapJewel(c, r) != 0 && !(c == 4 && r == 2);
            EXPECT_EQ(created, rows.count(r) == 1) << "column " << c << " row " << r;
        }
    }
    // Nothing under it: a new piece starts at y 0, not 77; the one above it 154 higher.
    EXPECT_EQ(at(2, 1)->getPositionY(), 0);
    EXPECT_EQ(at(3, 2)->getPositionY(), 0);
    EXPECT_EQ(at(3, 1)->getPositionY(), 154);
    EXPECT_EQ(at(1, 5)->getPositionY(), 77) << "the piece on row 6 stands at -462";
    EXPECT_EQ(at(3, 1)->dropPath, std::vector<engine::Vec2>{GameScene::getPosition(3, 1)});
    EXPECT_EQ(game->getMapJewel(3, 1), at(3, 1)->kind);
}

TEST_F(FallRulesTest, AFallLegLastsLongerTheFartherItGoes) {
    struct Case {
        int holes;        // rows 6 .. 5 + holes - 1 of column 3 are empty
        float seconds;    // how long the piece on row 5 takes to land
    };
    for (const Case& k : {Case{1, 0.24f}, Case{3, 0.38f}}) {
        SCOPED_TRACE(k.holes);
        auto f = gametest::stripedField();
        for (int i = 0; i < k.holes; ++i) f[static_cast<size_t>(6 + i)][3] = '.';
        ASSERT_TRUE(build(plan(f), "built"));
        Jewel* j = at(3, 5);
        game->sortJewelByCol(3);
        int lock = view().lockCount();
        auto loud = game->getMoveJewel(j, false);
        EXPECT_EQ(view().lockCount(), lock + 1);
        EXPECT_TRUE(j->dropPath.empty());
        float total = 0;
        for (auto* a : loud) total += a->getDuration();
        EXPECT_NEAR(total, k.seconds, 1e-5);
        // The same fall again, quiet: one step fewer (no landing sound).
        j->dropPath.push_back(GameScene::getPosition(j->col, j->row));
        EXPECT_EQ(game->getMoveJewel(j, true).size() + 1, loud.size());
        game->cycle.lockCount = lock;
    }
}

// The whole reshuffle with the board held: plain pieces are replaced in place (a letter
// goes with its cell), specials and rocks stay, and everything stands up again after 2 s.
TEST_F(FallRulesTest, TheReshuffleReplacesPlainPiecesAndKeepsSpecialsAndRocks) {
    auto f = gametest::quietField();
    f[1][1] = 'v';  // a corner: whatever colour it draws, it makes no line
    f[1][2] = 'r';
    LevelPlan s = plan(f);
    ASSERT_TRUE(build(s));
    Jewel* special = at(1, 1);
    Jewel* rock = at(2, 1);
    Jewel* plain = at(5, 5);
    engine::RefPtr<Jewel> keepPlain(plain);
    special->letter = "K";
    plain->letter = "Q";
    plain->letterIndex = 3;
    const int oldKind = plain->kind;
    game->setLockUpdate();  // keeps the cycle from collecting what the new colours line up
    game->reshuffle();
    frames(32);
    Jewel* fresh = at(5, 5);
    ASSERT_NE(fresh, plain);
    EXPECT_EQ(plain->getParent(), nullptr);
    EXPECT_EQ(game->getMapJewel(5, 5), oldKind);
    ASSERT_TRUE(fresh->letter.has_value());
    EXPECT_EQ(*fresh->letter, "Q");
    EXPECT_EQ(fresh->letterIndex, 3);
    auto* label = fresh->getChildren().empty() ? nullptr : dynamic_cast<engine::LabelTTF*>(fresh->getChildren().back());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Q");
    EXPECT_EQ(label->getFontSize(), 45);
    EXPECT_EQ(label->getPosition(), engine::Vec2(37, 37));
    EXPECT_EQ(at(1, 1), special);
    EXPECT_FALSE(special->letter.has_value());
    EXPECT_EQ(at(2, 1), rock);
    frames(32);
    for (Jewel* j : {fresh, special, rock}) EXPECT_FLOAT_EQ(j->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(std::fmod(fresh->getRotation(), 360.0f), 0.0f);
    EXPECT_FLOAT_EQ(special->getRotation(), 360.0f);
    EXPECT_FLOAT_EQ(rock->getRotation(), 0.0f);
    EXPECT_EQ(view().lockCount(), 1) << "the reshuffle let go of the board after 2 s";
    EXPECT_EQ(game->cycle.idleSeconds, 0);
}

}  // namespace
