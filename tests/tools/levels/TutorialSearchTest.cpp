// The level-1 board search: on the shipped shape it must come up with colours that the
// full replay accepts, and on the plain 6 x 7 field it must say which page cannot work.
#include <gtest/gtest.h>

#include <string>

#include "tools/levels/TutorialCheck.h"
#include "tools/levels/TutorialSearch.h"

namespace {

// Nine board lines (rows 1-9, columns 1-8): '#' a bar, '_' an empty cell, anything else
// a piece.
levels::TutorialShape shapeOf(const char* const (&lines)[9]) {
    levels::TutorialShape s;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 8; ++c) {
            char ch = lines[r - 1][c - 1];
            s.open[r * 10 + c] = ch != '#';
            s.empty[r * 10 + c] = ch == '_';
        }
    return s;
}

TEST(TutorialSearch, ColoursForTheShippedShapePassTheReplay) {
    const char* const shipped[9] = {"########", "##..##.#", "#....#.#", "#......#", "#......#",
                                    "#......#", "#.......", "#......#", "########"};
    for (unsigned seed : {0u, 1u, 2u}) {
        levels::TutorialDesign d;
        std::string why, error;
        ASSERT_TRUE(levels::designTutorial(shapeOf(shipped), seed, d, why)) << why;
        EXPECT_TRUE(levels::replayTutorialBoard(levels::tutorialBoardOf(d), error))
            << error << levels::tutorialDesignText(d);
    }
}

TEST(TutorialSearch, NamesThePageThePlainFieldCannotMake) {
    const char* const plain[9] = {"########", "#......#", "#......#", "#......#", "#......#",
                                  "#......#", "#.......", "#......#", "########"};
    levels::TutorialDesign d;
    std::string why;
    EXPECT_FALSE(levels::designTutorial(shapeOf(plain), 0, d, why));
    EXPECT_NE(why.find("page 3's line"), std::string::npos) << why;
}

}  // namespace
