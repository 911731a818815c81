// The shipped level 1 walked through its tutorial page by page against the script as the
// level scene runs it: each page's pair holds two pieces, swapping them (whichever one the
// player moves) makes exactly the line the page lifts above its overlay, the swap leaves
// the special the next page needs, and the preparation before a page makes no line of its
// own. The tables here are written out from the script, apart from the checker's copy,
// so that a slip in either shows.
#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "game/board/LevelMap.h"
#include "game/board/LevelProblems.h"
#include "game/board/LevelTileSet.h"
#include "tools/levels/TutorialBoard.h"
#include "tools/levels/TutorialCheck.h"
#include "tools/levels/TutorialScript.h"

namespace {

using levels::TutorialBoard;
using CellPos = TutorialBoard::CellPos;

struct Page {
    CellPos a, b;
    std::set<CellPos> lifted;
};

// Pages 0 to 6; from page 7 on the board is refilled at random and the pages swap the
// specials the script makes itself.
const Page kPages[] = {
    {{4, 4}, {4, 5}, {{4, 4}, {3, 5}, {5, 5}, {4, 5}}},
    {{3, 5}, {3, 6}, {{3, 5}, {3, 6}, {2, 5}, {4, 5}, {5, 5}}},
    {{3, 5}, {3, 6}, {{3, 5}, {3, 6}, {3, 7}, {3, 8}}},
    {{5, 5}, {4, 5}, {{5, 3}, {5, 4}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}},
    {{5, 5}, {5, 6}, {{5, 5}, {5, 6}, {5, 7}, {5, 8}}},
    {{6, 7}, {6, 6}, {{6, 6}, {8, 7}, {7, 7}, {6, 7}, {5, 7}, {4, 7}}},
    {{6, 7}, {7, 7}, {{6, 7}, {7, 7}}},
};

struct Recolour {
    int page;
    CellPos at;
    int kind;
};
const Recolour kRecolours[] = {{1, {5, 5}, 4}, {2, {3, 7}, 4}, {2, {3, 8}, 4}, {5, {8, 7}, 2}};

// The special each line page's swap leaves on the board: a stripe that page 2 sets off,
// an area bomb for page 4, the colour bomb for page 6.
struct Made {
    int page;
    CellPos at;
    int style;
};
const Made kMade[] = {{1, {3, 5}, 60}, {3, {5, 5}, 70}, {5, {6, 7}, 80}};

int kindAt(const TutorialBoard& b, CellPos at) {
    const TutorialBoard::Piece* p = b.piece(at.first, at.second);
    if (!p || std::popcount(p->colours) != 1) return 0;
    return std::countr_zero(p->colours) + 1;
}

bool anyMarked(const TutorialBoard& b) {
    for (int c = 0; c < TutorialBoard::kCols; ++c)
        for (int r = 0; r < TutorialBoard::kRows; ++r)
            if (b.piece(c, r) && b.piece(c, r)->marked) return true;
    return false;
}

// Every board the level scene can rest on after a swap: slides into several columns may
// come in any order.
std::vector<TutorialBoard> settle(const TutorialBoard& start) {
    std::vector<TutorialBoard> work{start}, rest;
    std::unordered_set<std::string> seen{start.key()};
    while (!work.empty()) {
        TutorialBoard b = work.back();
        work.pop_back();
        b.fallAndRefill();
        std::vector<TutorialBoard::Slide> slides = b.slides();
        std::vector<TutorialBoard> next;
        if (!slides.empty()) {
            for (const auto& s : slides) {
                next.push_back(b);
                next.back().applySlide(s);
            }
        } else if (anyMarked(b) || b.hasLine()) {
            std::string error;
            EXPECT_TRUE(b.collectPass(error)) << error;
            next.push_back(b);
        } else {
            rest.push_back(b);
        }
        for (const TutorialBoard& n : next)
            if (seen.insert(n.key()).second) work.push_back(n);
    }
    return rest;
}

TutorialBoard shippedLevelOne() {
    levels::Problems problems;
    levels::TileSet tiles;
    levels::LevelMap map;
    std::string data = PQ_DATA_DIR;
    EXPECT_TRUE(tiles.load(data + "/tiled_properties.xml", "tiled_properties.xml", problems));
    EXPECT_TRUE(map.load(data + "/map/map-1.tmx", "map-1.tmx", tiles.count(), problems));
    TutorialBoard board;
    std::string error;
    EXPECT_TRUE(levels::tutorialBoardFromMap(map, tiles, board, error)) << error;
    return board;
}

std::string name(CellPos c) { return levels::cellName(c.first, c.second); }

// The diagonal slides start on the left in a new scene and wherever the last play left
// them after a replay of the level: the tutorial must work from both.
class ShippedTutorial : public ::testing::TestWithParam<bool> {};

TEST_P(ShippedTutorial, EveryPageSwapMakesItsLine) {
    TutorialBoard start = shippedLevelOne();
    start.setPrefersLeft(GetParam());
    ASSERT_FALSE(start.hasLine());
    std::vector<TutorialBoard> boards{start};
    int page = 0;
    for (const Page& p : kPages) {
        SCOPED_TRACE("page " + std::to_string(page));
        std::vector<TutorialBoard> next;
        for (TutorialBoard b : boards) {
            if (page > 0) {
                int ids = 0;
                levels::prepareTutorialPage(b, page, ids);
                for (const Recolour& e : kRecolours)
                    if (e.page == page) {
                        EXPECT_EQ(kindAt(b, e.at), e.kind) << name(e.at);
                    }
                ASSERT_FALSE(b.hasLine()) << "the preparation lines up " << name(b.firstLine().front());
            }
            ASSERT_TRUE(b.controllable(p.a.first, p.a.second)) << name(p.a);
            ASSERT_TRUE(b.controllable(p.b.first, p.b.second)) << name(p.b);
            const TutorialBoard::Piece* pa = b.piece(p.a.first, p.a.second);
            const TutorialBoard::Piece* pb = b.piece(p.b.first, p.b.second);
            if (page == 6) {
                EXPECT_EQ(pa->style, 80);
                EXPECT_EQ(pb->style, 0);
                continue;
            }
            std::set<std::string> outcomes;
            for (bool moveA : {true, false}) {
                CellPos mover = moveA ? p.a : p.b, other = moveA ? p.b : p.a;
                TutorialBoard s = b;
                s.exchange(mover, other);
                std::vector<CellPos> onMoverCell = s.linesThrough(mover), onOtherCell = s.linesThrough(other);
                std::set<CellPos> shown{p.a, p.b};
                shown.insert(onMoverCell.begin(), onMoverCell.end());
                shown.insert(onOtherCell.begin(), onOtherCell.end());
                EXPECT_EQ(shown, p.lifted);
                if (onMoverCell.size() >= 3) s.markSwapLine(onMoverCell, mover);
                if (onOtherCell.size() >= 3) s.markSwapLine(onOtherCell, other);
                for (const Made& m : kMade)
                    if (m.page == page) {
                        EXPECT_EQ(s.piece(m.at.first, m.at.second)->style, m.style) << name(m.at);
                    }
                outcomes.insert(s.key());
                if (moveA)
                    for (const TutorialBoard& r : settle(s)) next.push_back(r);
            }
            EXPECT_EQ(outcomes.size(), 1u) << "which piece the player moves must not matter";
        }
        if (page < 6) {
            ASSERT_FALSE(next.empty());
            boards = std::move(next);
        }
        ++page;
    }
}

INSTANTIATE_TEST_SUITE_P(SlidesStart, ShippedTutorial, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? std::string("OnTheLeft") : std::string("OnTheRight"); });

// The checker keeps its own replay; on the shipped file it must agree.
TEST(ShippedTutorialCheck, AgreesWithThePageByPageWalk) {
    std::string error;
    EXPECT_TRUE(levels::replayTutorialBoard(shippedLevelOne(), error)) << error;
}

}  // namespace
