// Board obstacles on small boards: how a destroyed jewel's hits reach ice, rope, jelly,
// monsters, balloons and rocks, what the once-per-move step does to balloons and monsters,
// and the mineral push.
//
// Most boards are sparse (few pieces, no entry cells) so that nothing refills or cascades:
// every obstacle change then comes from the hits the test sets up. A "move" is the
// swap code's only contribution to the obstacle step, clearing turnDone; the tests do that
// and let the board settle.
#include "../GameTestSupport.h"

#include "engine/tilemap/TMXLayer.h"
#include "game/level/Boss.h"

namespace {

using gametest::LevelPlan;
using gametest::Rows;

// GIDs of the fixture tile properties beyond what the level text can name.
constexpr int ICE_3 = 19, ROPE_2 = 21, DESTROY_BALLOON = 28;

engine::Vec2 cell(int c, int r) { return engine::Vec2(static_cast<float>(c), static_cast<float>(r)); }

struct Board {
    std::string type = "clear_jewel";
    std::map<std::string, std::string> props;
    Rows jewel = gametest::emptyRows();
    std::map<std::string, Rows> layers;  // obstacle layers

    Rows& layer(const std::string& name) {
        auto it = layers.find(name);
        if (it == layers.end()) it = layers.emplace(name, gametest::emptyRows()).first;
        return it->second;
    }
    void set(const std::string& name, int c, int r, char ch) { layer(name)[static_cast<size_t>(r)][static_cast<size_t>(c)] = ch; }
    void piece(int c, int r, char ch) { jewel[static_cast<size_t>(r)][static_cast<size_t>(c)] = ch; }

    LevelPlan plan() const {
        LevelPlan p;
        p.gameType = type;
        p.properties = props;
        p.layers = layers;
        p.layers["jewel"] = jewel;
        if (!p.layers.count("gen")) p.layers["gen"] = gametest::emptyRows();
        return p;
    }
};

class ObstacleTest : public gametest::LevelTest {
protected:
    // Builds the level, lets `edit` change the board before it is released, then plays
    // the introduction away and waits for rest.
    bool start(const Board& b, const std::function<void()>& edit = {}) {
        if (!build(b.plan(), "built")) return false;
        if (edit) edit();
        for (int i = 0; i < 300 && !game->isMissionOpen(); ++i) frames(1);
        return game->dismissMission() && settle();
    }

    bool move() {
        game->cycle.turnDone = false;
        return settle();
    }

    int level(engine::TMXLayer* layer, int c, int r) const { return game->tileLevel(layer, c, r); }

    std::string balloonRows(int c) const {
        std::string s;
        for (int r = 0; r < GameScene::ROWS; ++r) {
            int gid = game->getMapBalloon(c, r);
            if (gid && game->propertyOfGID(gid)->name == "balloon") s.append(s.empty() ? "" : " ").append(std::to_string(r));
        }
        return s;
    }

    Boss* monsterAt(int c, int r) const {
        for (Boss* b : game->board.bossList)
            if (b->cellRef && b->cellRef->x == c && b->cellRef->y == r) return b;
        return nullptr;
    }
};

// A line of three of kind 1 across row 9, columns 2 to 4, collected as soon as the board is
// released. Its neighbours: (1,9), (5,9) beside it, (2,8), (3,8), (4,8) above it.
Board lineOnRow9() {
    Board b;
    b.piece(2, 9, '1');
    b.piece(3, 9, '1');
    b.piece(4, 9, '1');
    return b;
}

TEST_F(ObstacleTest, IceLosesTwoLevelsToOneHitAndShieldsItsJewel) {
    struct Case {
        int startLevel;
        int left;  // ice level after the hit, 0 = no ice
    };
    const Case cases[] = {{1, 0}, {2, 0}, {3, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE("ice level " + std::to_string(k.startLevel));
        Board b = lineOnRow9();
        b.piece(3, 8, '2');  // above the middle of the line: hit once
        b.piece(3, 7, '3');  // above the iced piece: never hit
        b.set("ice", 3, 8, k.startLevel == 2 ? '2' : 'i');
        b.set("ice", 3, 7, 'i');
        ASSERT_TRUE(start(b, [&] {
            if (k.startLevel == 3) game->board.iceLayer->setTileGID(ICE_3, cell(3, 8));
        }));
        EXPECT_EQ(level(game->board.iceLayer, 3, 8), k.left);
        EXPECT_EQ(level(game->board.iceLayer, 3, 7), 1);
        // The iced piece was not taken with the line; it falls once its ice is gone.
        Jewel* j = at(3, k.left ? 8 : 9);
        ASSERT_NE(j, nullptr) << boardText();
        EXPECT_EQ(j->kind, 2);
        EXPECT_EQ(view().lockCount(), 0);
    }
}

TEST_F(ObstacleTest, RopeTakesTheHitOfItsJewelAndStopsItsNeighbourHits) {
    Board b = lineOnRow9();
    b.type = "clear_jelly";
    b.set("rope", 3, 9, 'p');   // the middle of the line is roped (level 2, set below)
    b.set("jelly", 3, 9, 'j');  // under the roped piece
    b.set("jelly", 2, 9, 'j');  // under a free piece of the line
    b.piece(3, 8, '2');
    b.set("ice", 3, 8, 'i');    // reached only by the roped piece
    b.piece(1, 9, '3');
    b.set("ice", 1, 9, 'i');    // reached by the free piece at (2, 9)
    ASSERT_TRUE(start(b, [&] { game->board.ropeLayer->setTileGID(ROPE_2, cell(3, 9)); }));
    EXPECT_EQ(view().counters().jellyLeft, 1);
    EXPECT_EQ(level(game->board.ropeLayer, 3, 9), 1) << "the roped piece still matched and lost one rope level";
    EXPECT_EQ(level(game->board.jellyLayer, 3, 9), 1) << "jelly under rope stays";
    EXPECT_EQ(game->getMapJelly(2, 9), 0);
    EXPECT_EQ(level(game->board.iceLayer, 3, 8), 1) << "a roped piece hits no neighbour";
    EXPECT_EQ(game->getMapIce(1, 9), 0);
    EXPECT_EQ(view().lockCount(), 0);
}

TEST_F(ObstacleTest, JellyGoesOneLevelPerDestroyedJewelOnTop) {
    Board b = lineOnRow9();
    b.type = "clear_jelly";
    b.set("jelly", 2, 9, 'j');
    b.set("jelly", 4, 9, 'j');
    b.set("jelly", 2, 8, 'j');  // beside the line, under nothing: neighbour hits leave it
    ASSERT_TRUE(start(b, [&] { game->board.jellyLayer->setTileGID(26, cell(4, 9)); }));  // jelly level 2
    EXPECT_EQ(game->getMapJelly(2, 9), 0);
    EXPECT_EQ(level(game->board.jellyLayer, 4, 9), 1);
    EXPECT_EQ(level(game->board.jellyLayer, 2, 8), 1);
    EXPECT_EQ(view().counters().jellyLeft, 2) << "only the cleared last level counts";
}

TEST_F(ObstacleTest, AMonsterDiesOnlyToAJewelOfItsOwnColour) {
    struct Case {
        char lineKind;
        bool dies;
    };
    const Case cases[] = {{'2', false}, {'3', true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string("line of kind ") + k.lineKind);
        Board b;
        b.type = "clear_monster";
        for (int c = 2; c <= 4; ++c) b.piece(c, 9, k.lineKind);
        b.piece(6, 9, '4');
        b.set("monster", 3, 8, 'm');  // above the middle of the line
        b.set("monster", 6, 8, 'm');  // far from it
        ASSERT_TRUE(start(b, [&] {
            ASSERT_EQ(game->board.bossList.size(), 2u);
            for (Boss* m : game->board.bossList) m->colourKind = 3;
        }));
        EXPECT_EQ(view().counters().monsterLeft, k.dies ? 1 : 2);
        EXPECT_EQ(game->getMapMonster(3, 8) != 0, !k.dies);
        EXPECT_EQ(monsterAt(3, 8) != nullptr, !k.dies);
        ASSERT_NE(monsterAt(6, 8), nullptr);
        EXPECT_EQ(monsterAt(6, 8)->health, 1);
        EXPECT_EQ(view().lockCount(), 0);
    }
}

TEST_F(ObstacleTest, MonstersChangeColourOncePerMoveAndBlockTheirCell) {
    Board b;
    b.type = "clear_monster";
    b.jewel = gametest::quietField();
    b.piece(4, 5, '.');
    b.piece(4, 7, '.');
    b.set("monster", 4, 5, 'm');
    b.set("monster", 4, 7, 'm');  // a second tile in the column: no creature, still a monster cell
    ASSERT_TRUE(start(b));
    ASSERT_EQ(game->board.bossList.size(), 1u);
    EXPECT_EQ(view().counters().monsterLeft, 2);
    Boss* m = game->board.bossList[0];
    m->colourKind = 4;
    const int expected[] = {5, 1, 2};
    for (int colour : expected) {
        ASSERT_TRUE(move());
        EXPECT_EQ(m->colourKind, colour);
    }
    EXPECT_FALSE(game->isSlotCanDropJewel(4, 5));
    EXPECT_EQ(at(4, 5), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(m->colourKind, 2) << "no move, no turn";
}

// A restart throws the old board away with its monsters; the list must not keep them.
TEST_F(ObstacleTest, ARestartBuildsFreshMonstersAndForgetsTheOldOnes) {
    Board b;
    b.type = "clear_monster";
    b.jewel = gametest::quietField();
    b.piece(2, 4, '.');
    b.piece(7, 6, '.');
    b.set("monster", 2, 4, 'm');
    b.set("monster", 7, 6, 'm');
    ASSERT_TRUE(start(b));
    engine::WeakRef<Boss> old(game->board.bossList.at(0));
    game->restart();
    for (int i = 0; i < 300 && !game->isMissionOpen(); ++i) frames(1);
    game->dismissMission();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(old.expired());
    ASSERT_EQ(game->board.bossList.size(), 2u);
    EXPECT_EQ(view().counters().monsterLeft, 2);
    EXPECT_NE(monsterAt(2, 4), nullptr);
    EXPECT_NE(monsterAt(7, 6), nullptr);
    ASSERT_TRUE(move());
    EXPECT_EQ(view().lockCount(), 0);
}

TEST_F(ObstacleTest, ABalloonRisesOneRowPerMoveAndFreezesWhereItCannotGoOn) {
    struct Case {
        const char* what;
        int c, r;                    // the balloon's start
        std::function<void(Board&)> board;
        std::function<void(GameScene*)> edit;
        std::string balloonsAfter;   // balloon rows in column c after one move
        int iceAt, iceLevel;         // row of column c checked for ice, and its level
    };
    const Case cases[] = {
        {"below row 1: freezes the jewel of row 1", 3, 2, {}, {}, "", 1, 1},
        {"free above: keeps rising", 3, 4, {}, {}, "3", 3, 0},
        {"rope above: freezes", 5, 3, [](Board& b) { b.set("rope", 5, 1, 'p'); }, {}, "", 2, 1},
        {"ice level 3 reached: stays 3", 6, 2, {}, [](GameScene* g) { g->board.iceLayer->setTileGID(ICE_3, cell(6, 1)); },
         "", 1, 3},
        {"ice level 1 reached: thickens", 7, 2, [](Board& b) { b.set("ice", 7, 1, 'i'); }, {}, "", 1, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board b;
        b.jewel = gametest::quietField();
        b.layer("ice");
        b.layer("rope");
        b.set("balloon", k.c, k.r, 'b');
        if (k.board) k.board(b);
        ASSERT_TRUE(start(b, [&] {
            if (k.edit) k.edit(game);
        }));
        EXPECT_EQ(balloonRows(k.c), std::to_string(k.r)) << "no move yet";
        ASSERT_TRUE(move());
        EXPECT_EQ(balloonRows(k.c), k.balloonsAfter);
        EXPECT_EQ(level(game->board.iceLayer, k.c, k.iceAt), k.iceLevel);
        EXPECT_EQ(view().lockCount(), 0);
    }
}

TEST_F(ObstacleTest, SpawnersMakeABalloonEveryTurnCreateMovesWhenTheCellAboveIsFree) {
    struct Case {
        const char* interval;
        std::vector<std::string> rowsAfterMove;  // balloon rows of the spawner's column
    };
    const Case cases[] = {
        {"3", {"", "", "9", "8", "7", "6 9", "5 8", "4 7", "3 6 9"}},
        // Every move is due, but the last balloon still sits above the spawner every other move.
        {"1", {"9", "8", "7 9", "6 8", "5 7 9"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string("turn_create ") + k.interval);
        Board b;
        b.type = "clear_balloon";
        b.props["turn_create"] = k.interval;
        b.props["count_balloon"] = "99";
        b.props["move"] = "50";
        b.jewel = gametest::quietField();
        b.set("balloon", 2, 10, 's');
        ASSERT_TRUE(start(b));
        ASSERT_EQ(game->board.balloonSpawners.size(), 1u);
        for (size_t n = 0; n < k.rowsAfterMove.size(); ++n) {
            ASSERT_TRUE(move());
            frames(35);  // a new balloon floats up to its cell without holding the board
            EXPECT_EQ(balloonRows(2), k.rowsAfterMove[n]) << "after move " << n + 1;
        }
        EXPECT_EQ(view().gameStatus(), 0);
    }
}

TEST_F(ObstacleTest, BalloonLevelsCountPopsAndLoseWhenABalloonReachesAForbiddenCell) {
    Board b = lineOnRow9();
    b.type = "clear_balloon";
    b.props["count_balloon"] = "5";
    b.set("balloon", 2, 9, 'b');  // over a piece of the line: popped
    b.set("balloon", 3, 8, 'b');  // next to the line: balloons only take hits on their own cell
    b.piece(3, 8, '2');
    b.set("balloon", 4, 9, 's');  // a spawner marker under the line: not a balloon
    ASSERT_TRUE(start(b, [&] { game->board.balloonLayer->setTileGID(DESTROY_BALLOON, cell(3, 7)); }));
    EXPECT_EQ(view().counters().balloonLeft, 4);
    EXPECT_EQ(game->getMapBalloon(2, 9), 0);
    EXPECT_EQ(game->getMapBalloon(4, 9), game->getTileID("create_balloon"));
    EXPECT_EQ(balloonRows(3), "8");
    const int limit = view().limitLeft();
    ASSERT_GT(limit, 0);
    game->cycle.turnDone = false;
    for (int i = 0; i < 200 && view().gameStatus() == 0; ++i) frames(1);
    EXPECT_EQ(view().limitLeft(), 0);
    EXPECT_NE(view().gameStatus(), 0) << "the attempt ends at the next status test";
    EXPECT_EQ(game->getMapBalloon(3, 7), DESTROY_BALLOON) << "the balloon is not placed there";
}

Board mineral(const std::string& stones) {
    Board b;
    b.type = "mineral";
    b.props["game_time"] = "60";
    b.props["count_rock"] = "5";
    b.props["level_stone"] = "{\"level\":[" + stones + "]}";
    b.jewel = gametest::quietField();
    return b;
}

TEST_F(ObstacleTest, TheMineralPushRepeatsWhileEveryRockIsLow) {
    struct Case {
        const char* what;
        std::vector<int> rockRows;  // rows of columns 1 to 8 holding rocks at the start
        int pushes;
        std::vector<int> levelByRow;  // rock level expected in rows 6 to 9 (0 = none)
    };
    const Case cases[] = {
        {"no rocks: pushed until two rows of rocks stand above the bottom two", {}, 2, {1, 1, 2, 2}},
        {"rocks on the bottom rows", {8, 9}, 1, {1, 1, 1, 1}},
        {"a rock row higher up", {5}, 0, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board b = mineral("{\"lv\":1,\"depth\":0,\"percent\":100},{\"lv\":2,\"depth\":4,\"percent\":100}");
        for (int r : k.rockRows)
            for (int c = 1; c <= 8; ++c) b.piece(c, r, 'r');
        ASSERT_TRUE(start(b));
        EXPECT_EQ(game->board.rockDepth, 2 * k.pushes);
        EXPECT_LE(view().limitLeft(), 60 + 30 * k.pushes);
        EXPECT_GT(view().limitLeft(), 60 + 30 * k.pushes - 5);
        for (int r = 6; r <= 9; ++r)
            for (int c = 1; c <= 8; ++c) {
                Jewel* j = at(c, r);
                ASSERT_NE(j, nullptr) << boardText();
                int want = k.levelByRow[static_cast<size_t>(r - 6)];
                EXPECT_EQ(j->kind == Jewel::KIND_ROCK ? j->rockLevel : 0, want) << c << "," << r;
                EXPECT_EQ(j->col, c);
                EXPECT_EQ(j->row, r);
                EXPECT_EQ(j->getPosition(), GameScene::getPosition(c, r));
            }
        EXPECT_EQ(view().lockCount(), 0);
    }
}

TEST_F(ObstacleTest, TheMineralPushMovesEveryPieceTwoRowsUp) {
    Board b = mineral("{\"lv\":1,\"depth\":0,\"percent\":100}");
    b.piece(2, 5, '1');
    b.piece(2, 9, 'r');
    b.piece(3, 8, 'R');
    ASSERT_TRUE(build(b.plan(), "built"));
    Jewel* marked = at(2, 5);
    Jewel* rock = at(3, 8);
    for (int i = 0; i < 300 && !game->isMissionOpen(); ++i) frames(1);
    ASSERT_TRUE(game->dismissMission());
    ASSERT_TRUE(settle());
    EXPECT_EQ(at(2, 3), marked);
    EXPECT_EQ(at(3, 6), rock);
    EXPECT_EQ(rock->rockLevel, 2);
    EXPECT_EQ(at(2, 7)->kind, Jewel::KIND_ROCK);
    EXPECT_EQ(game->board.rockDepth, 2);
}

TEST_F(ObstacleTest, RocksCountForTheGoalOnlyWhenANeighbourBreaksThem) {
    struct Case {
        const char* what;
        char rock;         // 'r' level 1, 'R' level 2
        bool byEffect;     // reached by an effect instead of a destroyed neighbour
        int rockLeft;
        int levelLeft;     // 0 = the rock is gone
    };
    const Case cases[] = {
        {"level 1 next to a destroyed jewel", 'r', false, 4, 0},
        {"level 2 next to a destroyed jewel", 'R', false, 5, 1},
        {"level 1 reached by an effect", 'r', true, 5, 0},
        {"level 2 reached by an effect", 'R', true, 5, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board b = mineral("{\"lv\":1,\"depth\":0,\"percent\":100}");
        b.jewel = gametest::emptyRows();
        // Rocks on row 5 keep the push away (and do not fall); the line rests on them, its
        // middle piece right above the rock under test.
        for (int c = 1; c <= 8; ++c) b.piece(c, 5, 'R');
        b.piece(3, 5, k.rock);
        if (!k.byEffect)
            for (int c = 2; c <= 4; ++c) b.piece(c, 4, '1');
        ASSERT_TRUE(start(b));
        Jewel* rock = at(3, 5);
        if (k.byEffect) {
            ASSERT_NE(rock, nullptr);
            game->collectEffectSlide(rock);
            ASSERT_TRUE(settle());
        }
        EXPECT_EQ(view().counters().rockLeft, k.rockLeft);
        Jewel* left = at(3, 5);
        EXPECT_EQ(left ? left->rockLevel : 0, k.levelLeft) << boardText();
        EXPECT_EQ(view().lockCount(), 0);
    }
}

}  // namespace
