#include <gtest/gtest.h>

#include "../render/RenderTestSupport.h"
#include "engine/render/Texture2D.h"
#include "engine/text/LabelAtlas.h"

using namespace engine;
using rendertest::LogCapture;
using rendertest::RenderTest;
using rendertest::sameColor;

namespace {

// A char map of 4 columns x 2 rows of 5x6 cells; cell k is red = 20 * k + 10.
void writeCharMap(const std::string& path) {
    rendertest::writePng(path, 20, 12, [](int x, int y) {
        int k = (y / 6) * 4 + x / 5;
        return Color4B{static_cast<uint8_t>(20 * k + 10), 0, 0, 255};
    });
}

}  // namespace

TEST_F(RenderTest, LabelAtlasMapsCharactersToCellsRowByRow) {
    writeCharMap(dir + "digits.png");
    LabelAtlas* l = LabelAtlas::create("0357 9", "digits.png", 5, 6, '0');
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), Size(30, 6));
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0, 0));
    l->setPosition(10, 10);
    scene->addChild(l);
    frame();
    // Cells 0, 3 (top row), 5, 7 (bottom row); ' ' and '9' have no cell and leave a gap.
    int expected[] = {10, 70, 110, 150, 0, 0};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(sameColor(at(10 + 5 * i + 2, 13), Color4B{static_cast<uint8_t>(expected[i]), 0, 0, 255}));
    }
    EXPECT_TRUE(sameColor(at(10, 10), Color4B{10, 0, 0, 255}));
    EXPECT_TRUE(sameColor(at(10, 16), Color4B{0, 0, 0, 255}));
    EXPECT_TRUE(sameColor(at(9, 10), Color4B{0, 0, 0, 255}));

    l->setString("12");
    EXPECT_EQ(l->getContentSize(), Size(10, 6));
    l->setColor(Color3B{128, 255, 255});
    frame();
    EXPECT_TRUE(sameColor(at(12, 13), Color4B{15, 0, 0, 255}, 1)) << "cell 1 tinted to half";
    EXPECT_TRUE(sameColor(at(22, 13), Color4B{0, 0, 0, 255}));
}

TEST_F(RenderTest, LabelAtlasWithoutItsPictureKeepsItsSizeAndDrawsNothing) {
    LogCapture log;
    LabelAtlas* l = LabelAtlas::create("123", "missing_font.png", 28, 33, '0');
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), Size(84, 33));
    scene->addChild(l);
    l->setString("4567");
    frame();
    EXPECT_EQ(l->getContentSize(), Size(112, 33));
    EXPECT_EQ(renderer.drawCalls(), 0u);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(LabelAtlas::create("1", "missing_font.png", 0, 33, '0'), nullptr);
}
