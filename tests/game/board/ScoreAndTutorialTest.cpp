// What a move leaves behind besides the board: the points label and score of a collected
// piece, the combo banner a long cascade earns, and the first level's tutorial bookkeeping
// that a swap drives.
#include "../GameTestSupport.h"

#include "engine/text/LabelTTF.h"
#include "engine/tilemap/TMXLayer.h"
#include "game/app/Globals.h"

namespace {

using gametest::LevelPlan;

class ScoreAndTutorialTest : public gametest::LevelTest {};

TEST_F(ScoreAndTutorialTest, PointsGrowWithTheCollectPassOfTheMove) {
    ASSERT_TRUE(build(gametest::quietLevel()));
    struct Case {
        int combo, count;
        int points;      // added to the score
        int comboAfter;  // a move's first piece counts as pass 1
    };
    for (const Case& k : {Case{0, 1, 10, 1}, Case{1, 1, 10, 1}, Case{2, 1, 20, 2}, Case{3, 4, 120, 3}}) {
        game->status.comboCount = k.combo;
        const int before = view().score();
        const size_t children = game->board.boardLayer->getChildren().size();
        game->addPointTextEffect(at(3, 6), k.count);
        EXPECT_EQ(view().score() - before, k.points) << k.combo << " x" << k.count;
        EXPECT_EQ(view().comboCount(), k.comboAfter);
        ASSERT_EQ(game->board.boardLayer->getChildren().size(), children + 1);
        engine::RefPtr<engine::LabelTTF> label(dynamic_cast<engine::LabelTTF*>(game->board.boardLayer->getChildren().back()));
        ASSERT_NE(label.get(), nullptr);
        EXPECT_EQ(label->getString(), std::to_string(k.points));
        EXPECT_EQ(label->getPosition(), GameScene::getPosition(3, 6));
        EXPECT_EQ(label->getZOrder(), 40);
        EXPECT_EQ(label->getColor().r, 255);
        EXPECT_EQ(label->getColor().g, 255);
        EXPECT_EQ(label->getColor().b, 0);
        frames(31);  // a second later it has risen 20 points and is gone
        EXPECT_EQ(label->getParent(), nullptr);
    }
}

TEST_F(ScoreAndTutorialTest, TheComboBannerByPassesOfTheMove) {
    ASSERT_TRUE(build(gametest::quietLevel()));
    struct Case {
        int combo;
        const char* banner;  // "" none, and comboCount is kept
    };
    const Case cases[] = {{2, ""},           {3, "combo1.png"}, {5, "combo1.png"}, {6, "combo2.png"},
                          {7, "combo2.png"}, {8, "combo3.png"}, {9, "combo3.png"}, {10, "combo4.png"},
                          {25, "combo4.png"}};
    for (const Case& k : cases) {
        GameEvents::take();
        game->status.comboCount = k.combo;
        game->addTextCombo();
        std::string shown;
        for (const auto& e : GameEvents::take())
            if (e.kind == "banner") shown += e.name;
        EXPECT_EQ(shown, k.banner) << k.combo;
        EXPECT_EQ(view().comboCount(), *k.banner ? 0 : k.combo) << k.combo;
    }
}

// On the first level the tutorial names the pair to swap; the swap ends the page, and the
// seventh one opens the top row as entry cells and closes the one at (1, 7).
TEST_F(ScoreAndTutorialTest, TheTutorialSwapOfTheFirstLevel) {
    struct Case {
        int level, stepBefore;
        bool opensEntries;
    };
    for (const Case& k : {Case{1, 6, true}, Case{1, 3, false}, Case{2, 6, false}}) {
        SCOPED_TRACE(std::to_string(k.level) + " step " + std::to_string(k.stepBefore));
        LevelPlan s = gametest::quietLevel();
        s.layers["gen"][7][1] = 'g';
        ASSERT_TRUE(build(s));
        currentLevelIndex = k.level;
        game->intro.tutorialStep = k.stepBefore;
        game->intro.tutorialPending = false;
        game->intro.tutorialJewels = {at(4, 5), at(5, 5)};
        for (int tag : {99, 1001}) {
            auto* overlay = engine::Node::create();
            overlay->setTag(tag);
            game->board.boardLayer->addChild(overlay);
        }
        at(6, 6)->unregisterTouch();
        const int entryGid = game->board.genLayer->tileGIDAt(engine::Vec2(1, 1));

        game->moveJewel(at(4, 5), JEWEL_MOVE_UP);  // not the named pair
        EXPECT_EQ(game->intro.tutorialJewels.size(), 2u);
        EXPECT_EQ(at(4, 4)->getActionByTag(GameScene::TAG_MOVE_ACTION), nullptr);

        game->moveJewel(at(4, 5), JEWEL_MOVE_RIGHT);
        EXPECT_TRUE(game->intro.tutorialJewels.empty());
        EXPECT_EQ(game->board.boardLayer->getChildByTag(99), nullptr);
        EXPECT_EQ(game->board.boardLayer->getChildByTag(1001), nullptr);
        EXPECT_TRUE(at(6, 6)->touchRegistered);
        EXPECT_EQ(game->intro.tutorialPending, k.level == 1);
        EXPECT_EQ(game->intro.tutorialStep, k.stepBefore + (k.level == 1 ? 1 : 0));
        for (int c = 2; c <= 7; ++c)
            EXPECT_EQ(game->board.genLayer->tileGIDAt(engine::Vec2(c, 2)), k.opensEntries ? 5 : 0) << c;
        EXPECT_EQ(game->board.genLayer->tileGIDAt(engine::Vec2(1, 7)), k.opensEntries ? 0 : entryGid);
        currentLevelIndex = 100;
        game->intro.tutorialStep = 0;
        game->intro.tutorialPending = false;
    }
}

}  // namespace
