// The board model built from a level file: what each layer does to the cell predicates,
// the border ring, how "jewel" tiles become pieces.
#include <random>
#include <set>

#include "../GameTestSupport.h"
#include "engine/tilemap/TMXLayer.h"

namespace {

using gametest::LevelPlan;
using gametest::Rows;

// Row 2 holds one piece per obstacle; row 5 holds empty cells with and without obstacles.
// The border ring carries "jewel" tiles, which must never count as pieces.
LevelPlan obstacleBoard() {
    // Rows are indexed [row][column] while cells are written (column, row), so ice[2][1] is cell
    // (1, 2).
    LevelPlan s;
    s.layers["jewel"] = {
        ".....3....",  //
        "1212121212",  // row 1: tiles on columns 0 and 9 too
        ".12345r12.",  // (6,2) rock
        ".11111111.",  //
        ".22222222.",  //
        "......1...",  // row 5: only (6,5) holds a piece
        ".11111111.",  //
        ".22222222.",  //
        ".11111111.",  //
        ".22222222.",  //
        ".....4....",  // row 10: a tile on the border
    };
    s.layers["gen"] = gametest::emptyRows();
    // The three copies are taken before any mark is set, so each obstacle layer starts empty and
    // ends up with only its own two tiles.
    Rows ice = gametest::emptyRows(), bar = ice, rope = ice, monster = ice;
    ice[2][1] = 'i';
    bar[2][2] = 'b';
    rope[2][3] = 'p';
    monster[2][4] = 'm';
    // The same four obstacles again on row 5, where columns 1 to 4 have no piece. This separates
    // what an obstacle does to a piece from what it does to a free slot.
    ice[5][1] = 'i';
    bar[5][2] = 'b';
    rope[5][3] = 'p';
    monster[5][4] = 'm';
    s.layers["ice"] = ice;
    // The bar tiles belong under the layer name "map"; getMapBar reads them from there.
    s.layers["map"] = bar;
    s.layers["rope"] = rope;
    s.layers["monster"] = monster;
    return s;
}

class BoardModelTest : public gametest::LevelTest {};

// One table checks seven predicates on the same cells, so a change to one layer's effect shows up
// next to the predicates that must not move with it.
TEST_F(BoardModelTest, CellPredicatesFollowEachLayer) {
    ASSERT_TRUE(build(obstacleBoard(), "built"));
    // Marking alone must stop a piece from being controlled or collected, while it may still drop.
    // Cell (8, 2) is the same kind of cell left unmarked, for comparison.
    at(7, 2)->collectState = Jewel::COLLECT_MARKED;
    struct Case {
        int c, r;
        const char* what;
        bool exist, jewel, controler, canCollect, canDrop, emptySlot, slotCanDrop;
    };
    // Some columns differ in ways that are easy to confuse. A roped piece can be collected but
    // neither moved nor dropped; a piece under a bar can drop, yet its slot accepts no falling
    // piece. Border cells answer true for slotCanDrop but never count as an empty slot.
    const Case cases[] = {
        {0, 1, "jewel tile on column 0", false, false, false, false, false, false, true},
        {9, 1, "jewel tile on column 9", false, false, false, false, false, false, true},
        {5, 0, "jewel tile on row 0", false, false, false, false, false, false, true},
        {5, 10, "jewel tile on row 10", false, false, false, false, false, false, true},
        {1, 2, "piece under ice", true, true, false, false, false, false, false},
        {2, 2, "piece under a bar", true, true, false, false, true, false, false},
        {3, 2, "piece under rope", true, true, false, true, false, false, true},
        {4, 2, "piece on a monster cell", true, true, true, true, true, false, false},
        {6, 2, "rock", true, false, false, false, true, false, true},
        {7, 2, "marked piece", true, true, false, false, true, false, true},
        {8, 2, "free piece", true, true, true, true, true, false, true},
        {1, 5, "empty cell with ice", false, false, false, false, false, false, false},
        {2, 5, "empty cell with a bar", false, false, false, false, false, false, false},
        {3, 5, "empty cell with rope", false, false, false, false, false, true, true},
        {4, 5, "empty cell with a monster", false, false, false, false, false, false, false},
        {5, 5, "empty cell", false, false, false, false, false, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(game->isJewelExist(k.c, k.r), k.exist);
        EXPECT_EQ(game->isJewel(k.c, k.r), k.jewel);
        EXPECT_EQ(game->isJewelControler(k.c, k.r), k.controler);
        EXPECT_EQ(game->isJewelCanCollect(k.c, k.r), k.canCollect);
        EXPECT_EQ(game->isJewelCanDrop(k.c, k.r), k.canDrop);
        EXPECT_EQ(game->isEmptySlotJewel(k.c, k.r), k.emptySlot);
        EXPECT_EQ(game->isSlotCanDropJewel(k.c, k.r), k.slotCanDrop);
    }
    // Outside the 10 x 11 layers every lookup answers empty without touching them.
    for (auto [c, r] : {std::pair{-1, 3}, {10, 3}, {3, -1}, {3, 11}}) {
        // The four coordinates lie one step past each edge: column -1, column 10, row -1 and row
        // 11.
        EXPECT_EQ(game->getJewel(c, r), nullptr);
        EXPECT_EQ(game->getMapJewel(c, r) + game->getMapBar(c, r) + game->getMapIce(c, r) + game->getMapRope(c, r) +
                      game->getMapMonster(c, r) + game->getMapJelly(c, r) + game->getMapBalloon(c, r),
                  0);
        game->setJewel(c, r, at(8, 2));  // ignored
    }
}

// The getters read copies of the layers: they must follow every change of a tile, a layer
// pointer moved to another layer or to none, and one layer seen through two pointers.
TEST_F(BoardModelTest, CellCopiesFollowTheLayers) {
    ASSERT_TRUE(build(obstacleBoard(), "built"));
    BoardModel& b = game->board;
    EXPECT_NE(b.getMapIce(1, 2), 0);
    // The write goes to the layer and not through the board, so the getter passes only if the
    // board notices changes made behind its back.
    b.iceLayer->setTileGID(0, engine::Vec2(1, 2));
    // The bar tile at (2, 2) serves as a known non-zero id for a cell that had no ice.
    b.iceLayer->setTileGID(b.getMapBar(2, 2), engine::Vec2(6, 7));
    EXPECT_EQ(b.getMapIce(1, 2), 0);
    EXPECT_EQ(b.getMapIce(6, 7), b.getMapBar(2, 2));
    EXPECT_EQ(b.getMapIce(6, 7), b.iceLayer->tileGIDAt(engine::Vec2(6, 7)));
    // Kept because the next line overwrites the board's only pointer used here to reach the ice
    // layer; it is put back further down.
    engine::TMXLayer* ice = b.iceLayer;
    b.iceLayer = b.ropeLayer;  // two pointers at the rope layer
    EXPECT_NE(b.getMapIce(3, 2), 0);
    // The ice layer still has a tile at (6, 7) but the rope layer has none, so 0 proves the answer
    // now comes from the rope layer.
    EXPECT_EQ(b.getMapIce(6, 7), 0);
    // One write to the shared layer has to reach both getters, whichever pointer it was made
    // through.
    b.ropeLayer->setTileGID(0, engine::Vec2(3, 2));
    EXPECT_EQ(b.getMapRope(3, 2), 0);
    EXPECT_EQ(b.getMapIce(3, 2), 0);
    b.ropeLayer->setTileGID(7, engine::Vec2(3, 3));
    EXPECT_EQ(b.getMapIce(3, 3), 7);
    EXPECT_EQ(b.getMapRope(3, 3), 7);
    b.iceLayer = nullptr;
    EXPECT_EQ(b.getMapIce(3, 3), 0);
    b.iceLayer = ice;
    // The tile set before the pointer moved must be back, and the 7 written at (3, 3) must be
    // gone, since that went into the rope layer only.
    EXPECT_EQ(b.getMapIce(6, 7), ice->tileGIDAt(engine::Vec2(6, 7)));
    EXPECT_EQ(b.getMapIce(3, 3), 0);
}

// The field's backing lies under every cell without a bar and under nothing else: one
// cell picture per cell over its rim and edge, all below the tile map and the pieces.
TEST_F(BoardModelTest, EveryFieldCellWithoutABarHasItsBackingBelowTheBoard) {
    ASSERT_TRUE(build(obstacleBoard(), "built"));
    auto* cache = engine::TextureCache::getInstance();
    const struct {
        const char* picture;
        int z;
    } layers[] = {{"game_ui/board_edge.png", 1}, {"game_ui/board_rim.png", 2}, {"game_ui/board_cell.png", 3}};
    for (const auto& layer : layers) {
        SCOPED_TRACE(layer.picture);
        // Sprites are matched by texture pointer, which relies on the cache handing out the same
        // object for a picture that is already loaded.
        engine::Texture2D* texture = cache->addImage(layer.picture);
        ASSERT_NE(texture, nullptr);
        std::map<std::pair<int, int>, int> under;
        for (engine::Node* n : game->board.boardLayer->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(n);
            if (!s || s->getTexture() != texture) continue;
            EXPECT_EQ(s->getZOrder(), layer.z);
            engine::Vec2 p = s->getPosition();
            // Turns a sprite position back into a cell: cells are 77 apart and y falls as rows go
            // down, so (231, -308) gives column 3, row 4. Rounding absorbs small float errors.
            ++under[{static_cast<int>(std::lround(p.x / 77)), static_cast<int>(std::lround(-p.y / 77))}];
        }
        for (int c = 0; c < GameScene::COLS; ++c)
            for (int r = 0; r < GameScene::ROWS; ++r) {
                // Of the 8 x 9 field only the bar cells (2, 2) and (2, 5) go without backing,
                // which leaves 70. Ice, rope and monsters make no difference.
                bool field = c >= 1 && c <= 8 && r >= 1 && r <= 9 && !game->getMapBar(c, r);
                // Indexing the map yields 0 for a cell without a sprite, so a missing picture, a
                // doubled one and one under the border all fail here.
                EXPECT_EQ(under[std::pair(c, r)], field ? 1 : 0) << "cell " << c << ", " << r;
            }
    }
    // 3 is the highest of the backing orders checked above.
    EXPECT_LT(3, game->gameData->tileMap->getZOrder());
}

// Row 1 holds one tile character per case: '3' a fixed colour, '0' any colour, 'v', 'h' and 'a' a
// style on any colour, 'c' kind and style 80, 'r' and 'R' rocks of level 1 and 2.
TEST_F(BoardModelTest, JewelTilesChooseThePieces) {
    LevelPlan s;
    s.layers["jewel"] = {
        "..........", ".3v0hacrR.", ".12345123.", ".12345123.", ".12345123.", ".12345123.",
        ".12345123.", ".12345123.", ".12345123.", ".12345123.", "..........",
    };
    s.layers["gen"] = gametest::emptyRows();
    ASSERT_TRUE(build(s, "built"));
    struct Case {
        int c;
        int kind;  // 0: any colour 1 to 5
        int style;
        int rock;
    };
    const Case cases[] = {{1, 3, 0, 0}, {2, 0, 50, 0}, {3, 0, 0, 0}, {4, 0, 60, 0},
                          {5, 0, 70, 0}, {6, 80, 80, 0}, {7, 90, 0, 1}, {8, 90, 0, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c);
        Jewel* j = at(k.c, 1);
        ASSERT_NE(j, nullptr);
        if (k.kind) EXPECT_EQ(j->kind, k.kind);
        else EXPECT_TRUE(j->kind >= 1 && j->kind <= 5) << j->kind;
        EXPECT_EQ(styleValue(j->style), k.style);
        EXPECT_EQ(j->rockLevel, k.rock);
        EXPECT_EQ(j->col, k.c);
        EXPECT_EQ(j->row, 1);
        EXPECT_EQ(j->getPosition(), GameScene::getPosition(k.c, 1));
        // Afterwards the "jewel" layer holds the piece's kind.
        EXPECT_EQ(game->getMapJewel(k.c, 1), j->kind);
    }
    EXPECT_EQ(game->getTileID("rock"), 12);
    // With 3 as second argument the id is two above the plain one, 12 + 2 = 14.
    EXPECT_EQ(game->getTileID("rock", 3), 14);
    // An unknown name gives 0, the same value an empty cell has.
    EXPECT_EQ(game->getTileID("no such tile"), 0);
    EXPECT_EQ(GameScene::getPosition(3, 4), engine::Vec2(231, -308));
}

TEST_F(BoardModelTest, RockWithoutLevelDrawsFromTheStoneTable) {
    struct Case {
        const char* stones;
        int level;
    };
    // A single entry at 100 percent makes the draw certain, so level 2 can be expected every time;
    // an empty table has to fall back to level 1.
    const Case cases[] = {{"{\"level\":[{\"lv\":2,\"depth\":0,\"percent\":100}]}", 2}, {"{\"level\":[]}", 1}};
    for (const Case& k : cases) {
        LevelPlan s;
        s.gameType = "mineral";
        s.properties["level_stone"] = k.stones;
        s.properties["game_time"] = "60";
        s.properties["count_rock"] = "3";
        s.layers["jewel"] = gametest::emptyRows();
        s.layers["gen"] = gametest::emptyRows();
        ASSERT_TRUE(build(s, "built"));
        for (int i = 0; i < 20; ++i) {
            // Level 0 asks for a draw from the table instead of naming a level. Twenty repeats
            // catch a draw that is only sometimes right.
            Jewel* rock = game->createRock(Jewel::KIND_ROCK, 0);
            ASSERT_NE(rock, nullptr);
            EXPECT_EQ(rock->rockLevel, k.level) << k.stones;
        }
        EXPECT_EQ(view().limitLeft(), 60);
        // Still the 3 from count_rock after twenty calls, so creating a rock does not use up the
        // count.
        EXPECT_EQ(view().counters().rockLeft, 3);
    }
}

TEST_F(BoardModelTest, RocksHoldStillOnlyOnMineralLevels) {
    // Both rounds build the same board with the same properties; only the game type differs, so it
    // alone decides whether the rock may drop.
    for (const char* type : {"mineral", "clear_jewel"}) {
        LevelPlan s;
        s.gameType = type;
        s.properties["game_time"] = "60";
        s.properties["level_stone"] = "{\"level\":[]}";
        s.properties["count_rock"] = "1";
        s.layers["jewel"] = gametest::emptyRows();
        s.layers["jewel"][3] = ".r........";
        s.layers["gen"] = gametest::emptyRows();
        ASSERT_TRUE(build(s, "built"));
        // The conversion to std::string makes this compare text and not pointers.
        EXPECT_EQ(game->isJewelCanDrop(1, 3), std::string(type) != "mineral") << type;
    }
}

// A refused level still yields a scene with its game node; the refusal shows only in isLevelBuilt
// staying false.
TEST_F(BoardModelTest, BrokenLevelFilesAreRefused) {
    struct Case {
        const char* what;
        std::string text;
    };
    LevelPlan noGen;
    noGen.layers["jewel"] = gametest::emptyRows();
    LevelPlan badScore;
    badScore.properties["score"] = "{\"score\":[1,2]}";
    badScore.layers["jewel"] = gametest::emptyRows();
    badScore.layers["gen"] = gametest::emptyRows();
    const Case cases[] = {
        {"not a tile map", "this is not XML"},
        {"no gen layer", gametest::tmxText(noGen)},
        {"score array of two", gametest::tmxText(badScore)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::string file = dir + "broken.tmx";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the scene opens the file. Each case overwrites the last.
        std::ofstream(file) << k.text;
        engine::Scene* s = GameScene::sceneForLevel(100, file, "tiled_properties.xml");
        ASSERT_NE(s, nullptr);
        auto* g = static_cast<GameScene*>(s->getChildren()[0]);
        run(s);
        // An immediate check would pass simply because nothing had been built yet. The loop runs
        // 200 frames and lets at least 0.4 s of real time go by first.
        for (int i = 0; i < 200; ++i) {
            frames(1);
            usleep(2000);
        }
        EXPECT_FALSE(g->isLevelBuilt());
    }
}

// The whole-board scans (which read the cell copies in groups and leave out the layers a
// level lacks) against the cell predicates, on boards changed at random between the
// questions: piece tiles, ice, bars and monsters coming and going, layers dropped and
// given back, pieces of every kind swapped between cells, marked, and taken away.
TEST_F(BoardModelTest, BoardScansAgreeWithTheCellPredicates) {
    ASSERT_TRUE(build(obstacleBoard(), "built"));
    BoardModel& b = game->board;
    std::vector<Jewel*> pieces;
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 9; ++r)
            if (Jewel* j = at(c, r)) pieces.push_back(j);
    while (pieces.size() < 72) {  // one piece for every field cell, owned by the board
        Jewel* j = game->createJewel(1, PieceStyle::Plain);
        ASSERT_TRUE(j);
        b.boardLayer->addChild(j, 20);
        pieces.push_back(j);
    }
    // A full field without a line and nothing marked, which each round may go back to.
    auto quiet = [&] {
        // Resets tiles, grid, kinds and marks, but leaves the ice, bar and monster layers as the
        // earlier rounds made them.
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 9; ++r) {
                if (b.jewelLayer) b.jewelLayer->setTileGID(2, engine::Vec2(static_cast<float>(c), static_cast<float>(r)));
                // Piece index by column, then row: (1, 1) takes piece 0 and (8, 9) takes 7 * 9 + 8
                // = 71, the last of the 72.
                b.jewelGrid[c][r] = pieces[static_cast<size_t>((c - 1) * 9 + r - 1)];
                // A checkerboard of kinds 3 and 4: neighbours in a row or column always differ, so
                // no run can exist.
                b.jewelGrid[c][r]->kind = (c + r) % 2 ? 3 : 4;
            }
        for (Jewel* j : pieces) j->collectState = Jewel::COLLECT_NORMAL;
    };
    // This array and the next share one order, so an index means the same layer in both. Here are
    // the original pointers, needed to give back a layer whose slot was set to null.
    engine::TMXLayer* const layers[] = {b.jewelLayer, b.iceLayer, b.barLayer, b.monsterLayer};
    engine::TMXLayer* BoardModel::*const slots[] = {&BoardModel::jewelLayer, &BoardModel::iceLayer,
                                                    &BoardModel::barLayer, &BoardModel::monsterLayer};
    const int kindsUsed[] = {1, 2, 3, 4, 0, -2, kinds::COLOUR_BOMB, kinds::ROCK, 50};
    // The fixed seed repeats the same boards on every run, so a round number in a failure can be
    // reproduced.
    std::mt19937 rng(7);
    auto roll = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // A plain restatement of when a piece can join a run, kept apart from the scan under test.
    // Rope and monsters are left out because they do not stop a piece from being collected.
    auto collectKind = [&](int c, int r) {  // -1: no collectable piece
        if (!b.getMapJewel(c, r) || b.getMapIce(c, r) || b.getMapBar(c, r)) return -1;
        const Jewel* j = b.jewelGrid[c][r];
        return j && kinds::isJewelKind(j->kind) && j->kind >= 0 ? j->kind : -1;
    };
    std::set<unsigned> masks;
    int waiting = 0;
    for (int round = 0; round < 400; ++round) {
        if (round % 4 == 0) quiet();
        // Counts down to 0 inclusive, so each round makes one to six changes.
        for (int n = roll(6); n >= 0; --n) {
            // The cell may lie on the border, so the scans are also tested for ignoring what
            // happens there.
            const int c = roll(BoardModel::COLS), r = roll(BoardModel::ROWS), what = roll(10);
            const engine::Vec2 cell(static_cast<float>(c), static_cast<float>(r));
            if (what < 3) {
                if (b.jewelLayer) b.jewelLayer->setTileGID(roll(3) ? 0 : 2, cell);
            } else if (what < 6) {
                const int l = 1 + roll(3);
                // Writes only while the layer is in its slot; a dropped layer keeps its tiles
                // until it is given back.
                if (layers[l] && layers[l] == b.*slots[l]) layers[l]->setTileGID(roll(4) ? 0 : 3, cell);
            } else if (what < 8) {
                Jewel* j = pieces[static_cast<size_t>(roll(static_cast<int>(pieces.size())))];
                j->kind = kindsUsed[roll(static_cast<int>(std::size(kindsUsed)))];
                j->collectState = roll(12) ? Jewel::COLLECT_NORMAL : Jewel::COLLECT_MARKED;
                // The piece is not removed from its former cell, so one piece can stand in several
                // cells and a new kind shows in all of them. Emptying a cell is harmless to the
                // pointer list, as the board layer still holds the piece.
                b.jewelGrid[c][r] = roll(5) ? j : nullptr;
            } else if (what == 8) {
                const int l = 1 + roll(3);  // an obstacle layer dropped or given back
                b.*slots[l] = b.*slots[l] ? nullptr : layers[l];
            } else {
                // Lines of one kind, so that some boards have a run waiting.
                const int k = 1 + roll(3);
                for (int i = 0; i < 3; ++i) {
                    // Column and row are rolled separately at each step, so the three cells are
                    // often not in line: away from the edges only 2 of 16 outcomes give a straight
                    // run. The limits 9 and 10 are the last column and row of the grid.
                    const int x = roll(2) ? c : std::min(c + i, 9), y = roll(2) ? std::min(r + i, 10) : r;
                    if (Jewel* j = b.jewelGrid[x][y]) j->kind = k, j->collectState = Jewel::COLLECT_NORMAL;
                }
            }
        }
        unsigned columns = 0;
        bool marked = false, run = false;
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 9; ++r) {
                // One bit per column, however many empty slots it has: slots in columns 2 and 5
                // give 4 + 32 = 36.
                if (b.isEmptySlotJewel(c, r)) columns |= 1u << c;
                const Jewel* j = b.getMapJewel(c, r) ? b.jewelGrid[c][r] : nullptr;
                // A marked piece counts even under ice or a bar, but needs a tile on its cell and
                // a jewel kind.
                marked |= j && kinds::isJewelKind(j->kind) && j->isMarked();
                const int k = collectKind(c, r);
                // Three colour bombs in line are not a run.
                if (k < 0 || k == kinds::COLOUR_BOMB) continue;
                // Each run is found from its top or left cell. The limits r <= 7 and c <= 6 keep
                // the third cell inside the field, so border pieces never complete a run.
                run |= r <= 7 && collectKind(c, r + 1) == k && collectKind(c, r + 2) == k;
                run |= c <= 6 && collectKind(c + 1, r) == k && collectKind(c + 2, r) == k;
            }
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(b.emptySlotColumns(), columns);
        ASSERT_EQ(b.hasEmptySlot(), columns != 0);
        ASSERT_EQ(b.hasCollectWaiting(), marked || run);
        masks.insert(columns);
        waiting += marked || run;
    }
    // The answers varied enough for the comparison to mean something.
    EXPECT_GT(masks.size(), 30u);
    // With 400 rounds, both bounds together demand more than 40 boards of each answer, so a scan
    // that always said the same could not pass.
    EXPECT_GT(waiting, 40);
    EXPECT_LT(waiting, 360);
}

}  // namespace
