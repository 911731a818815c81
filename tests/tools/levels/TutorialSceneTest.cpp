// The level checker replays the level-1 tutorial on its own model of the board rules
// (TutorialBoard); the level scene is the real thing. This plays the same boards through
// both and compares them after every step: the shipped level 1 in the headless scene through
// the simulator core, each page's pair swiped there and swapped in the model, both left to
// rest, and the tutorial's preparation of the next page made by the scene itself (its
// tutorial) and by the model. The model follows every order the diagonal slides may take;
// the scene's board must be one of them, prepared, and the replay goes on from that one. A
// change to matching, specials, falls, slides or the preparation in either shows here as a
// first differing board.
#include <gtest/gtest.h>

#include <bit>
#include <sstream>
#include <string>
#include <vector>

#include "game/board/GameScene.h"
#include "game/level/LevelReadout.h"
#include "game/board/LevelMap.h"
#include "game/board/LevelProblems.h"
#include "game/board/LevelTileSet.h"
#include "tools/levels/TutorialCheck.h"
#include "tools/levels/TutorialScript.h"
#include "tools/sim/Session.h"

namespace {

using levels::TutorialBoard;
using CellPos = TutorialBoard::CellPos;

// "kind/style", written to a stream: GCC 12 at -O3 misreads the same text built with
// operator+ on temporaries (a false -Wrestrict).
std::string pieceText(int kind, int style) {
    std::ostringstream o;
    o << kind << '/' << style;
    return o.str();
}

// One cell as "kind/style" ("." for none, "?" for a colour still open in the model).
std::string modelCell(const TutorialBoard& b, int c, int r) {
    const TutorialBoard::Piece* p = b.piece(c, r);
    if (!p) return ".";
    if (p->colours == 0) return pieceText(80, p->style);
    if (std::popcount(p->colours) != 1) return "?";
    return pieceText(std::countr_zero(p->colours) + 1, p->style);
}

std::string sceneCell(const LevelReadout& g, int c, int r) {
    auto p = g.piece(c, r);
    return p ? pieceText(p->kind, p->style) : ".";
}

template <typename Cell>
std::string boardText(Cell cell) {
    std::ostringstream o;
    for (int r = 0; r < TutorialBoard::kRows; ++r) {
        for (int c = 0; c < TutorialBoard::kCols; ++c) o << ' ' << cell(c, r);
        o << '\n';
    }
    return o.str();
}

std::string text(const TutorialBoard& b) {
    return boardText([&](int c, int r) { return modelCell(b, c, r); });
}

std::string text(const LevelReadout& g) {
    return boardText([&](int c, int r) { return sceneCell(g, c, r); });
}

int direction(CellPos from, CellPos to) {
    if (to.first > from.first) return JEWEL_MOVE_RIGHT;
    if (to.first < from.first) return JEWEL_MOVE_LEFT;
    return to.second > from.second ? JEWEL_MOVE_DOWN : JEWEL_MOVE_UP;
}

class TutorialSceneTest : public ::testing::TestWithParam<bool> {};

TEST_P(TutorialSceneTest, TheCheckersModelRestsWhereTheLevelSceneRests) {
    const bool preferLeft = GetParam();
    std::string error;
    levels::Problems problems;
    levels::TileSet tiles;
    levels::LevelMap map;
    const std::string data = PQ_DATA_DIR;
    ASSERT_TRUE(tiles.load(data + "/tiled_properties.xml", "tiled_properties.xml", problems));
    ASSERT_TRUE(map.load(data + "/map/map-1.tmx", "map-1.tmx", tiles.count(), problems));
    TutorialBoard model;
    ASSERT_TRUE(levels::tutorialBoardFromMap(map, tiles, model, error)) << error;
    model.setPrefersLeft(preferLeft);

    sim::Options o;
    o.dataDirs = {PQ_DATA_DIR};
    o.level = 1;
    o.levelGiven = true;
    o.seed = 1;
    o.seedGiven = true;
    o.script = "-";
    std::ostringstream out, err;
    sim::Session session(o, out, err, "tutorial");
    ASSERT_EQ(session.start(), 0) << err.str();
    ASSERT_TRUE(session.settle());
    GameScene* scene = session.scene();
    ASSERT_NE(scene, nullptr);
    scene->cycle.preferLeft = preferLeft;
    ASSERT_EQ(text(session.view()), text(model)) << "the starting boards differ";

    for (int page = 0; page <= levels::kTutorialLinePages; ++page) {
        SCOPED_TRACE(std::string("page ").append(std::to_string(page)).append(preferLeft ? ", slides from the left" : ", from the right"));
        std::vector<TutorialBoard> swapped;
        ASSERT_TRUE(levels::swapTutorialPage(model, page, swapped, error)) << error;
        if (page == levels::kTutorialLinePages) break;  // the colour bomb's page: its colour is chance

        const levels::TutorialPage& p = levels::tutorialPages()[static_cast<size_t>(page)];
        while (session.view().swapReadyIn() > 0) session.frame();
        int64_t before = session.view().lastSwapTime();
        session.swipe(p.first.first, p.first.second, direction(p.first, p.second));
        ASSERT_NE(session.view().lastSwapTime(), before) << "the scene refused the page's swap";
        ASSERT_TRUE(session.settle()) << session.busyReason();

        std::vector<TutorialBoard> rests;
        ASSERT_TRUE(levels::settleTutorialBoard(swapped[0], rests, error)) << error;
        ASSERT_FALSE(rests.empty());
        // The scene has prepared the next page by the time it rests; so does each rest of
        // the model here.
        for (TutorialBoard& b : rests) {
            int ids = 0;
            levels::prepareTutorialPage(b, page + 1, ids);
        }
        std::string scene = text(session.view());
        const TutorialBoard* same = nullptr;
        std::string outcomes;
        for (const TutorialBoard& b : rests) {
            if (text(b) == scene) same = &b;
            outcomes.append(text(b)).append("\n");
        }
        ASSERT_NE(same, nullptr) << "the scene rests, prepared, on\n" << scene << "\nthe model on one of\n" << outcomes;
        model = *same;
    }
}

INSTANTIATE_TEST_SUITE_P(SlideSides, TutorialSceneTest, ::testing::Bool());

}  // namespace
