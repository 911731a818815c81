#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../render/RenderTestSupport.h"
#include "engine/render/Texture2D.h"
#include "engine/text/LabelTTF.h"

using namespace engine;
using rendertest::LogCapture;
using rendertest::RenderTest;

namespace {

std::string systemFont() {
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf"})
        if (std::filesystem::exists(f)) return f;
    return "";
}

class LabelTTFTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        font = systemFont();
        if (font.empty()) GTEST_SKIP() << "no TrueType font installed";
    }
    std::string font;
};

bool near(Color4B a, Color4B b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8 && std::abs(a.a - b.a) <= 8;
}

// Leftmost and rightmost column holding ink in the given rows of the label's picture.
std::pair<int, int> inkColumns(const Texture2D* t, int rowFrom, int rowTo) {
    int lo = t->getPixelsWide(), hi = -1;
    for (int y = rowFrom; y < rowTo; ++y)
        for (int x = 0; x < t->getPixelsWide(); ++x)
            if (t->pixelAt(x, y).a > 128) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
}

}  // namespace

TEST_F(LabelTTFTest, ContentSizeIsTheRenderedTextAndIsDeterministic) {
    LabelTTF* a = LabelTTF::create("Level 12", font, 30);
    LabelTTF* b = LabelTTF::create("Level 12", font, 30);
    ASSERT_NE(a, nullptr);
    Size s = a->getContentSize();
    EXPECT_GT(s.width, 60);
    EXPECT_GT(s.height, 25);
    EXPECT_EQ(b->getContentSize(), s);
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture()->getContentSize(), s);

    EXPECT_GT(LabelTTF::create("Level 123", font, 30)->getContentSize().width, s.width);
    EXPECT_GT(LabelTTF::create("Level 12", font, 60)->getContentSize().height, s.height);
    a->setString("Level 123");
    EXPECT_EQ(a->getContentSize(), LabelTTF::create("Level 123", font, 30)->getContentSize());
    a->setFontSize(60);
    EXPECT_EQ(a->getContentSize(), LabelTTF::create("Level 123", font, 60)->getContentSize());
}

TEST_F(LabelTTFTest, StrokeGrowsTheLabelByTwiceItsRoundedWidth) {
    Size plain = LabelTTF::create("Ab", font, 45)->getContentSize();
    struct Case {
        float width;
        float grow;
    } cases[] = {{1.0f, 2}, {1.5f, 4}, {3.0f, 6}, {0.05f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        LabelTTF* l = LabelTTF::create("Ab", font, 45);
        l->enableStroke(Color3B{0, 0, 0}, c.width);
        EXPECT_EQ(l->getContentSize(), Size(plain.width + c.grow, plain.height + c.grow));
        l->disableStroke();
        EXPECT_EQ(l->getContentSize(), plain);
    }
}

TEST_F(LabelTTFTest, LinesDimensionsAndAlignment) {
    Size one = LabelTTF::create("Time up!", font, 35)->getContentSize();
    Size two = LabelTTF::create("Time up! \n Use item", font, 35)->getContentSize();
    EXPECT_GT(two.height, one.height * 1.8f);

    LabelTTF* boxed = LabelTTF::create("Hi", font, 20, Size(200, 100));
    EXPECT_EQ(boxed->getContentSize(), Size(200, 100));
    LabelTTF* wrapped = LabelTTF::create("one two three four five six", font, 20, Size(80, 0));
    EXPECT_EQ(wrapped->getContentSize().width, 80);
    EXPECT_GT(wrapped->getContentSize().height, 2.5f * LabelTTF::create("one", font, 20)->getContentSize().height);

    // "i" over "WWWW": the short first line starts at the left, the centre or the right.
    struct Case {
        TextHAlignment align;
        const char* name;
    } cases[] = {{TextHAlignment::Left, "left"}, {TextHAlignment::Center, "center"}, {TextHAlignment::Right, "right"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelTTF* l = LabelTTF::create("i\nWWWW", font, 30, Size(0, 0), c.align);
        const Texture2D* t = l->getTexture();
        ASSERT_NE(t, nullptr);
        int w = t->getPixelsWide();
        auto [lo, hi] = inkColumns(t, 0, t->getPixelsHigh() / 2);
        ASSERT_GE(hi, lo);
        int mid = (lo + hi) / 2;
        switch (c.align) {
            case TextHAlignment::Left: EXPECT_LT(hi, w / 4); break;
            case TextHAlignment::Center: EXPECT_NEAR(mid, w / 2, 4); break;
            case TextHAlignment::Right: EXPECT_GT(lo, w * 3 / 4); break;
        }
    }
}

TEST_F(LabelTTFTest, MissingFontGivesAnEmptyLabelAndOneLogLine) {
    LogCapture log;
    LabelTTF* l = LabelTTF::create("Loading...", "no-such-font.ttf", 50);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
    l->setString("Still loading");
    l->setFontSize(20);
    l->enableStroke(Color3B{0, 0, 0}, 2);
    scene->addChild(l);
    frame();
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
    EXPECT_EQ(l->getString(), "Still loading");
    EXPECT_EQ(log.lines.size(), 1u);

    LabelTTF* notAFont = LabelTTF::create("x", dir + "../", 50);  // a directory, not a font file
    EXPECT_EQ(notAFont->getContentSize(), Size(0, 0));
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(LabelTTFTest, GlyphsAreWhiteOverTheStrokeAndTheTintColoursBoth) {
    LabelTTF* l = LabelTTF::create("HH", font, 40);
    l->enableStroke(Color3B{0, 0, 255}, 3);
    l->setPosition(50, 50);
    scene->addChild(l);
    auto count = [this](Color4B want) {
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (near(renderer.pixelAt(x, y), want)) ++n;
        return n;
    };
    frame();
    EXPECT_GT(count(Color4B{255, 255, 255, 255}), 50);
    EXPECT_GT(count(Color4B{0, 0, 255, 255}), 50);
    l->setColor(Color3B{255, 0, 0});
    frame();
    EXPECT_GT(count(Color4B{255, 0, 0, 255}), 50);
    EXPECT_EQ(count(Color4B{0, 0, 255, 255}), 0) << "the tint multiplies the stroke too";
    EXPECT_EQ(count(Color4B{255, 255, 255, 255}), 0);
}
