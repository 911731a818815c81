// The end of a level: the bonus stars, the result decided after them, the three popups and
// what their buttons do with lives, stored progress and the level number.
#include "../GameTestSupport.h"

#include "engine/bridge/NativeBridge.h"
#include "engine/io/UserDefault.h"
#include "engine/backend/SoftwareRenderer.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/scene/Transition.h"
#include "game/app/GamePopup.h"
#include "game/app/StoredKeys.h"
#include "game/bridge/ShopPopup.h"
#include "game/level/ItemBoard.h"
#include "game/map/MapLayer.h"
#include "game/map/Progress.h"

namespace {

using gametest::LevelPlan;
using gametest::quietLevel;

std::vector<std::string> popups() {
    std::vector<std::string> out;
    for (const auto& e : GameEvents::take())
        if (e.kind == "popup") out.push_back(e.name);
    return out;
}

class LevelEndTest : public gametest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        countLife = 5;
    }

    // The goal of the quiet level is met from the next settled frame on.
    void meetGoal() {
        if (game->gameType() == "mineral") game->status.rockLeft = 0;
        else
            for (const auto& g : game->gameData->jewelGoals) g->count = 0;
    }

    // Frames until a popup of that name opened; every popup seen is kept in `seen`.
    bool runUntilPopup(const std::string& name, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            frames(1);
            for (const std::string& p : popups()) seen.push_back(p);
            for (const std::string& p : seen)
                if (p == name) return true;
        }
        return false;
    }

    // A press on a button of the popup on screen, as a finger would (down and up on it).
    bool press(const std::string& file, int n = 1) {
        engine::MenuItem* item = GamePopup::findButton(director->getRunningScene(), file, n);
        if (!item) return false;
        engine::Vec2 at = item->convertToWorldSpace(engine::Vec2(item->getContentSize().width / 2,
                                                                 item->getContentSize().height / 2));
        director->dispatchTouch(0, 0, at);
        director->dispatchTouch(2, 0, at);
        return true;
    }

    // The world map when it is the scene on the stage.
    MapLayer* mapOnStage() const {
        engine::Scene* running = director->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* m = dynamic_cast<MapLayer*>(child)) return m;
        return nullptr;
    }

    std::vector<std::string> seen;
};

TEST_F(LevelEndTest, EveryMoveOrTenSecondsLeftBecomesOneBonusStep) {
    struct Case {
        const char* type;
        int left;
        size_t stars;
        std::vector<int> counter;
    };
    for (const Case& k : {Case{"clear_jewel", 4, 4, {3, 2, 1, 0}}, Case{"mineral", 35, 3, {25, 15, 0}},
                          Case{"clear_jewel", 0, 0, {}}}) {
        SCOPED_TRACE(std::string(k.type) + " with " + std::to_string(k.left) + " left");
        ASSERT_TRUE(build(quietLevel(k.type)));
        meetGoal();
        game->status.limitLeft = k.left;
        const int before = game->status.score;
        frames(1);
        ASSERT_EQ(static_cast<int>(game->status.gameStatus), 3);
        EXPECT_EQ(game->status.bonusCells.size(), k.stars);
        std::vector<int> shown;
        size_t cellsLeft = game->status.bonusCells.size();
        for (int i = 0; i < 300 && !game->status.bonusCells.empty(); ++i) {
            frames(1);
            if (game->status.bonusCells.size() != cellsLeft) {
                cellsLeft = game->status.bonusCells.size();
                shown.push_back(game->status.limitLeft);
                EXPECT_EQ(game->hud.limitLabel->getString(), std::to_string(game->status.limitLeft));
            }
        }
        EXPECT_EQ(shown, k.counter);
        // 100 points per step, before any of the new specials has gone off.
        EXPECT_EQ(game->status.score - before, static_cast<int>(k.stars) * 100);
        int specials = 0;
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 9; ++r)
                if (Jewel* j = game->isJewel(c, r) ? at(c, r) : nullptr; j && j->style != PieceStyle::Plain) ++specials;
        EXPECT_EQ(specials, static_cast<int>(k.stars));
        // Then every special goes off and the result is decided.
        EXPECT_TRUE(runUntilPopup(game->status.score >= 1000 ? "victory" : "lastChance") || runUntilPopup("victory"))
            << ::testing::PrintToString(seen);
        seen.clear();
    }
}

TEST_F(LevelEndTest, TheScoreDecidesStarsAndTheRecordOnlyMovesForward) {
    // Thresholds 1000, 2000, 3000; a win with nothing left to set off keeps its score.
    struct Case {
        int score;
        const char* popup;
        int rank;
    };
    for (const Case& k : {Case{999, "lastChance", 0}, Case{1000, "victory", 1}, Case{1999, "victory", 1},
                          Case{2000, "victory", 2}, Case{3000, "victory", 3}}) {
        SCOPED_TRACE(k.score);
        ASSERT_TRUE(build(quietLevel()));
        GameEvents::clear();
        seen.clear();
        auto* store = engine::UserDefault::getInstance();
        store->setIntegerForKey(keys::levelKey(keys::RANK, 100), 0);
        store->setIntegerForKey(keys::levelKey(keys::HIGHSCORE, 100), 0);
        meetGoal();
        game->status.limitLeft = 0;
        game->status.score = k.score;
        ASSERT_TRUE(runUntilPopup(k.popup)) << ::testing::PrintToString(seen);
        EXPECT_EQ(static_cast<int>(game->status.gameStatus), 1);
        EXPECT_EQ(readProgress(100).rank, k.rank);
        int gold = 0;
        for (const auto& s : game->hud.resultStars) gold += s.get() != nullptr;
        // The popup draws the stars that were saved, a score on a threshold included.
        EXPECT_EQ(gold, k.rank);
    }
    // A poorer win completes the level again but lowers nothing, and a next level that is
    // already open or completed stays as it is.
    for (int next : {0, 1}) {
        ASSERT_TRUE(build(quietLevel()));
        auto* store = engine::UserDefault::getInstance();
        store->setIntegerForKey(keys::levelKey(keys::RANK, 100), 3);
        store->setIntegerForKey(keys::levelKey(keys::HIGHSCORE, 100), 9000);
        store->setIntegerForKey(keys::levelKey(keys::STATE, 101), next);
        meetGoal();
        game->status.limitLeft = 0;
        game->status.score = 1200;
        ASSERT_TRUE(runUntilPopup("victory"));
        EXPECT_EQ(readProgress(100).state, 0);
        EXPECT_EQ(readProgress(100).rank, 3);
        EXPECT_EQ(readProgress(100).highscore, 9000);
        EXPECT_EQ(readProgress(101).state, next);
        seen.clear();
    }
}

TEST_F(LevelEndTest, AWinGivesTheLifeBackAndNextLevelSpendsOne) {
    struct Case {
        int lives, afterWin, afterNext;
        bool clockStarts;
    };
    for (const Case& k : {Case{10, 10, 9, true}, Case{3, 4, 3, false}, Case{5, 6, 5, false}}) {
        SCOPED_TRACE(k.lives);
        ASSERT_TRUE(build(quietLevel()));
        auto* store = engine::UserDefault::getInstance();
        store->setDoubleForKey(keys::LAST_TIME, 123);
        countLife = k.lives;
        currentLevelIndex = 100;
        meetGoal();
        game->status.limitLeft = 0;
        game->status.score = 1500;
        ASSERT_TRUE(runUntilPopup("victory"));
        EXPECT_EQ(countLife, k.afterWin);
        EXPECT_EQ(store->getIntegerForKey(keys::LIFE, 0), k.afterWin);
        EXPECT_EQ(currentLevelSuccess, 100);
        const double now = lifeClockNow();
        ASSERT_TRUE(press("btn_next.png"));
        EXPECT_EQ(countLife, k.afterNext);
        EXPECT_EQ(store->getIntegerForKey(keys::LIFE, 0), k.afterNext);
        EXPECT_EQ(store->getDoubleForKey(keys::LAST_TIME, 0), k.clockStarts ? now : 123.0);
        EXPECT_EQ(currentLevelIndex, 101);
        // The board slides away, then the scene is rebuilt in place for the next level.
        frames(20);
        EXPECT_TRUE(game->isLevelBuilt());
        EXPECT_EQ(game->levelIndex(), 101);
        EXPECT_EQ(static_cast<int>(game->status.gameStatus), 0);
        seen.clear();
    }
}

TEST_F(LevelEndTest, NextLevelWithoutLivesOpensTheStoreInstead) {
    ASSERT_TRUE(build(quietLevel()));
    countLife = 0;
    currentLevelIndex = 100;
    meetGoal();
    game->status.limitLeft = 0;
    game->status.score = 1500;
    ASSERT_TRUE(runUntilPopup("victory"));
    ASSERT_EQ(countLife, 1);  // the refund
    countLife = 0;
    ASSERT_TRUE(press("btn_next.png"));
    EXPECT_EQ(countLife, 0);
    EXPECT_EQ(currentLevelIndex, 100);
    EXPECT_EQ(static_cast<int>(game->status.gameStatus), 1);
    EXPECT_TRUE(runUntilPopup("store", 1));
    ASSERT_NE(game->hud.shopPopup.get(), nullptr);
    EXPECT_TRUE(game->hud.shopPopup.get()->showing);
}

TEST_F(LevelEndTest, RunningOutOfMovesOffersAnItemThenEndsTheGame) {
    ASSERT_TRUE(build(quietLevel()));
    auto* store = engine::UserDefault::getInstance();
    countLife = 2;
    game->status.limitLeft = 0;
    ASSERT_TRUE(runUntilPopup("lastChance"));
    EXPECT_EQ(static_cast<int>(game->status.gameStatus), 1);
    // The back key leaves a showing popup alone.
    director->dispatchBackKey();
    EXPECT_TRUE(popups().empty());
    const double now = lifeClockNow();
    store->setDoubleForKey(keys::LAST_TIME, now - 2000);
    ASSERT_TRUE(press("shop/end_game.png"));
    EXPECT_EQ(popups(), std::vector<std::string>{"gameOver"});
    EXPECT_EQ(static_cast<int>(game->status.gameStatus), 2);
    EXPECT_EQ(game->hud.lastChancePopup.get(), nullptr);
    // The recount credits the two whole intervals and drops the part-interval.
    EXPECT_EQ(countLife, 4);
    EXPECT_EQ(store->getDoubleForKey(keys::LAST_TIME, 0), now);
    // Replay spends a life, asks the host for an advertisement and rebuilds the level.
    engine::NativeBridge::getInstance()->clearSentMessages();
    ASSERT_TRUE(press("btn_replay.png"));
    EXPECT_EQ(countLife, 3);
    const auto& sent = engine::NativeBridge::getInstance()->getSentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "ReceiveSelector");
    EXPECT_EQ(sent[0].body, R"({"action":"{\"name\":\"load_adv\"}"})");
    frames(20);
    EXPECT_TRUE(game->isLevelBuilt());
    EXPECT_EQ(static_cast<int>(game->status.gameStatus), 0);
}

TEST_F(LevelEndTest, ReplayWithoutLivesNeverRestartsAndAsksTheMapForLives) {
    ASSERT_TRUE(build(quietLevel()));
    engine::RefPtr<GameScene> old(game);
    game->status.limitLeft = 0;
    ASSERT_TRUE(runUntilPopup("lastChance"));
    ASSERT_TRUE(press("shop/end_game.png"));
    countLife = 0;
    engine::UserDefault::getInstance()->setIntegerForKey(keys::LIFE, 0);
    GameEvents::clear();
    ASSERT_TRUE(press("btn_replay.png"));
    // The map is made at once: its start-up reads the stored request (and clears it) and
    // opens the lives popup.
    EXPECT_EQ(countLife, 0);
    EXPECT_EQ(popups(), std::vector<std::string>{"lives"});
    EXPECT_FALSE(old->isLevelBuilt());
    frames(1);
    EXPECT_NE(dynamic_cast<engine::TransitionScene*>(director->getRunningScene()), nullptr);
    // The world map has taken over; it read the request and opened the lives popup.
    frames(45);
    EXPECT_FALSE(old->isLevelBuilt());
    EXPECT_NE(mapOnStage(), nullptr);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(keys::NO_LIFE, false));
    game = nullptr;
}

TEST_F(LevelEndTest, PlayOnSpendsAnExtraItemOrOpensTheStore) {
    ASSERT_TRUE(build(quietLevel()));
    ASSERT_EQ(game->hud.itemBoard->extraCount, 1);
    game->status.limitLeft = 0;
    ASSERT_TRUE(runUntilPopup("lastChance"));
    ASSERT_TRUE(press("shop/play_on.png"));
    EXPECT_EQ(static_cast<int>(game->status.gameStatus), 0);
    EXPECT_EQ(game->status.limitLeft, 5);
    EXPECT_EQ(game->hud.itemBoard->extraCount, 0);
    EXPECT_EQ(game->hud.itemBoard->extraLabel->getString(), "0");
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(keys::ITEM_ADD_MOVE, 1), 0);
    // With none left the store opens instead; left without buying, play resumes with
    // nothing to play and the popup comes straight back.
    game->status.limitLeft = 0;
    seen.clear();
    ASSERT_TRUE(runUntilPopup("lastChance"));
    ASSERT_TRUE(press("shop/item_add_turn.png"));
    EXPECT_EQ(game->status.limitLeft, 0);
    EXPECT_EQ(game->hud.itemBoard->extraCount, 0);
    ASSERT_TRUE(runUntilPopup("store", 1));
    frames(45);
    seen.clear();
    ASSERT_TRUE(press("shop/x.png"));
    EXPECT_TRUE(runUntilPopup("lastChance", 60));
}

TEST_F(LevelEndTest, AfterPlayOnTheBarGoesOnFromTheLoweredCount) {
    engine::UserDefault::getInstance()->setIntegerForKey(keys::ITEM_ADD_MOVE, 2);
    ASSERT_TRUE(build(quietLevel()));
    game->status.limitLeft = 0;
    ASSERT_TRUE(runUntilPopup("lastChance"));
    ASSERT_TRUE(press("shop/play_on.png"));
    EXPECT_EQ(game->hud.itemBoard->extraCount, 1);
    frames(2);
    ItemBoard* bar = game->hud.itemBoard;
    engine::Vec2 at = bar->extraButton->convertToWorldSpace(
        engine::Vec2(bar->extraButton->getContentSize().width / 2, bar->extraButton->getContentSize().height / 2));
    director->dispatchTouch(0, 0, at);
    director->dispatchTouch(2, 0, at);
    EXPECT_EQ(bar->extraCount, 0);
    EXPECT_EQ(game->status.limitLeft, 10);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(keys::ITEM_ADD_MOVE, 1), 0);
}

TEST_F(LevelEndTest, TheHomeButtonLeavesWithoutSpendingALife) {
    for (const char* popup : {"victory", "gameOver"}) {
        SCOPED_TRACE(popup);
        ASSERT_TRUE(build(quietLevel()));
        engine::RefPtr<GameScene> old(game);
        countLife = 4;
        engine::UserDefault::getInstance()->setIntegerForKey(keys::LIFE, 4);
        game->status.limitLeft = 0;
        if (std::string(popup) == "victory") {
            meetGoal();
            game->status.score = 1500;
        }
        ASSERT_TRUE(runUntilPopup(std::string(popup) == "victory" ? "victory" : "lastChance"));
        if (std::string(popup) == "gameOver") {
            ASSERT_TRUE(press("shop/end_game.png"));
        }
        // What the map starts from is the stored stock.
        const int lives = engine::UserDefault::getInstance()->getIntegerForKey(keys::LIFE, 5);
        ASSERT_EQ(lives, std::string(popup) == "victory" ? 5 : 4);
        // The first of that picture is the pause button under the popup.
        ASSERT_TRUE(press("pause_up.png", 2));
        EXPECT_FALSE(old->isLevelBuilt());
        frames(45);
        EXPECT_NE(mapOnStage(), nullptr);
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(keys::LIFE, 5), lives);
        EXPECT_EQ(countLife, lives);
        seen.clear();
        game = nullptr;
    }
}

TEST_F(LevelEndTest, ASpecialUnderIceAtTheEndCracksItAndKeepsItsCell) {
    LevelPlan plan = quietLevel();
    gametest::put(plan.layers["jewel"], 4, 5, "v");
    plan.layers["ice"] = gametest::emptyRows();
    gametest::put(plan.layers["ice"], 4, 5, "2");
    ASSERT_TRUE(build(plan));
    meetGoal();
    game->status.limitLeft = 0;
    game->status.score = 1500;
    ASSERT_TRUE(runUntilPopup("victory")) << boardText();
    EXPECT_EQ(game->getMapIce(4, 5), 0);
    // Every piece still drawn on the board stands in the grid at its own cell.
    for (engine::Node* child : game->board.boardLayer->getChildren()) {
        auto* j = dynamic_cast<Jewel*>(child);
        if (!j) continue;
        EXPECT_EQ(game->getJewel(j->col, j->row), j) << "piece drawn at (" << j->col << ", " << j->row << ")";
        EXPECT_TRUE(GameScene::isPlayableCell(j->col, j->row));
    }
}

// The three popups as a player sees them, at both screen shapes (written into the build
// directory: levelend-<popup>-<size>.png).
class LevelEndPictures : public LevelEndTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        frameW = GetParam().first;
        frameH = GetParam().second;
        LevelEndTest::SetUp();
    }
};

TEST_P(LevelEndPictures, EachPopupIsDrawn) {
    for (const char* popup : {"victory", "lastChance", "gameOver"}) {
        SCOPED_TRACE(popup);
        const std::string name = popup;
        ASSERT_TRUE(build(quietLevel()));
        game->status.limitLeft = 0;
        if (name == "victory") {
            meetGoal();
            game->status.score = 2400;
        }
        ASSERT_TRUE(runUntilPopup(name == "victory" ? "victory" : "lastChance"));
        if (name == "gameOver") {
            ASSERT_TRUE(press("shop/end_game.png"));
        }
        engine::SoftwareRenderer software;
        director->setRenderer(&software);
        frames(60);
        std::string path = std::string(PQ_BINARY_DIR) + "/levelend-" + name + "-" + std::to_string(frameW) + "x" +
                           std::to_string(frameH) + ".png";
        EXPECT_TRUE(software.savePNG(path)) << path;
        // The popup stands in the middle of the screen, over the board.
        engine::Color4B middle = software.pixelAt(frameW / 2, frameH / 2);
        EXPECT_EQ(middle.a, 255);
        director->setRenderer(&renderer);
        seen.clear();
    }
}

TEST_P(LevelEndPictures, TheBonusStarsFlyFromTheLimitToTheirPieces) {
    ASSERT_TRUE(build(quietLevel()));
    meetGoal();
    game->status.limitLeft = 6;
    engine::SoftwareRenderer software;
    director->setRenderer(&software);
    frames(1);
    ASSERT_EQ(game->status.bonusCells.size(), 6u);
    frames(14);
    std::string path = std::string(PQ_BINARY_DIR) + "/levelend-bonus-" + std::to_string(frameW) + "x" +
                       std::to_string(frameH) + ".png";
    EXPECT_TRUE(software.savePNG(path)) << path;
    director->setRenderer(&renderer);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LevelEndPictures, ::testing::Values(std::pair{640, 960}, std::pair{720, 1280}));

}  // namespace
