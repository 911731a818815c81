// Pictures of the shipped boss, letter, bomb and sequence levels in the middle of play, of
// level 1's first guided page and its goal page, and of the goal pages of levels 2 and 7,
// at both screen shapes, saved next to the build for a person to look at (mode-*.png).
#include "../GameTestSupport.h"

#include "engine/backend/SoftwareRenderer.h"
#include "game/level/Boom.h"
#include "game/level/Boss.h"
#include "game/level/SequenBoard.h"

namespace {

class ModeScreensTest : public gametest::LevelTest {
protected:
    void shoot(const std::string& name, int after) {
        frames(after - 1);
        // Only the last frame is drawn: the picture is of that frame alone.
        engine::SoftwareRenderer software;
        director->setRenderer(&software);
        frames(1);
        std::string path = std::string(PQ_BINARY_DIR) + "/mode-" + name + "-" + std::to_string(frameW) + "x" +
                           std::to_string(frameH) + ".png";
        EXPECT_TRUE(software.savePNG(path)) << path;
        director->setRenderer(&renderer);
    }
};

TEST_F(ModeScreensTest, MidPlay) {
    for (auto [w, h] : {std::pair{640, 960}, std::pair{720, 1280}}) {
        frameW = w;
        frameH = h;
        TearDown();
        SetUp();
        ASSERT_TRUE(buildShipped(20));
        for (int i = 0; i < 70; ++i) game->attackBoss();
        frames(20);
        for (int i = 0; i < 3; ++i) game->board.bossList.front()->nextTurn();  // the third one breathes ice
        shoot("boss", 38);  // the three shots about to land

        TearDown();
        SetUp();
        ASSERT_TRUE(buildShipped(9));
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 9; ++r)
                if (Jewel* j = at(c, r); j && j->letter && j->letterIndex == 1) game->clearWord(c, r);
        shoot("word", 10);

        TearDown();
        SetUp();
        ASSERT_TRUE(buildShipped(12));
        game->moveJewelUnlockBoomDone(engine::Sprite::create(), game->board.boom->code[0]);
        shoot("bomb", 20);

        TearDown();
        SetUp();
        ASSERT_TRUE(buildShipped(6));
        game->moveJewelSequenCathDone(engine::Sprite::create(), game->board.sequenBoard->current->kinds[0]);
        shoot("sequence", 5);

        TearDown();
        SetUp();
        ASSERT_TRUE(buildShipped(1));
        shoot("tutorial0", 45);
        // The closing goal page, as after the last guided swap.
        game->board.boardLayer->removeChildByTag(GameScene::TAG_TUTORIAL_OVERLAY);
        game->board.boardLayer->removeChildByTag(GameScene::TAG_TUTORIAL_ARROW);
        game->intro.tutorialJewels.clear();
        game->intro.tutorialStep = 13;
        game->showHelpMission();
        shoot("tutorial13", 45);

        for (int level : {2, 7}) {
            TearDown();
            SetUp();
            ASSERT_TRUE(buildShipped(level));
            shoot("page" + std::to_string(level), 45);
        }
    }
}

}  // namespace
