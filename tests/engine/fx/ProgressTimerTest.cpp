// The progress bar: which part of the picture shows for a percentage and a set-up, that
// it is cut rather than squeezed, how it takes the node's transform and tint, and that the
// progress actions drive it.
#include <gtest/gtest.h>

#include <cmath>

#include "FxTestSupport.h"
#include "engine/action/Actions.h"
#include "engine/backend/SoftwareRenderer.h"
#include "engine/fx/ProgressTimer.h"
#include "engine/render/Sprite.h"

using namespace engine;
using fxtest::bounds;
using fxtest::FxTest;

namespace {
// A 64 x 32 sheet; the bar shows the 32 x 16 cell at (16, 8).
class ProgressTimerTest : public FxTest {
protected:
    void SetUp() override {
        FxTest::SetUp();
        sheet = fxtest::makeTexture(64, 32, [](int, int) { return Color4B{255, 255, 255, 255}; });
        ASSERT_NE(sheet, nullptr);
        sprite = Sprite::createWithTexture(sheet, Rect(16, 8, 32, 16));
        bar = ProgressTimer::create(sprite);
        ASSERT_NE(bar, nullptr);
        bar->setAnchorPoint({0, 0});
        bar->setPosition(100, 200);
        scene->addChild(bar);
    }
    // The last frame's vertices; fails the test when the bar drew more than once.
    std::vector<Vertex> barVertices() {
        frames(1);
        EXPECT_LE(renderer.draws.size(), 1u);
        return drawn();
    }

    Texture2D* sheet = nullptr;
    Sprite* sprite = nullptr;
    ProgressTimer* bar = nullptr;
};
}  // namespace

TEST_F(ProgressTimerTest, NeedsASpriteAndTakesItsContentSize) {
    fxtest::LogCapture logs;
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    EXPECT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(bar->getContentSize(), Size(32, 16));
    EXPECT_EQ(bar->getType(), ProgressTimer::Type::BAR);
}

TEST_F(ProgressTimerTest, PercentageAndSetUpAreClamped) {
    const struct {
        float in, out;
    } percentages[] = {{-5, 0}, {0, 0}, {42.5f, 42.5f}, {100, 100}, {250, 100}, {NAN, 0}};
    for (const auto& c : percentages) {
        bar->setPercentage(c.in);
        EXPECT_EQ(bar->getPercentage(), c.out) << c.in;
    }
    bar->setMidpoint({-1, 0});
    EXPECT_EQ(bar->getMidpoint(), Vec2(0, 0));
    bar->setMidpoint({2, 0.25f});
    EXPECT_EQ(bar->getMidpoint(), Vec2(1, 0.25f));
    bar->setBarChangeRate({3, -1});
    EXPECT_EQ(bar->getBarChangeRate(), Vec2(1, 0));
}

// Shown part in 0..1 of the cell (x0..x1 from the left, y0..y1 from the bottom); it must be
// drawn at that place in the node and sample that part of the cell.
TEST_F(ProgressTimerTest, BarShowsTheFilledPartOfThePictureInPlace) {
    const struct {
        Vec2 midpoint, rate;
        float percent;
        bool reverse;
        float x0, x1, y0, y1;
    } cases[] = {
        {{-1, 0}, {1, 0}, 50, false, 0, 0.5f, 0, 1},       // the game's "fill from the left"
        {{-1, 0}, {1, 0}, 100, false, 0, 1, 0, 1},
        {{-1, 0}, {1, 0}, 25, false, 0, 0.25f, 0, 1},
        {{1, 0}, {1, 0}, 50, false, 0.5f, 1, 0, 1},         // from the right
        {{0.5f, 0}, {1, 0}, 50, false, 0.25f, 0.75f, 0, 1}, // from the centre out
        {{0, 0}, {0, 1}, 25, false, 0, 1, 0, 0.25f},        // from the bottom
        {{0, 0}, {1, 1}, 50, false, 0, 0.5f, 0, 0.5f},      // both axes grow
        {{-1, 0}, {1, 0}, 25, true, 0.75f, 1, 0, 1},        // reversed: from the other side
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "midpoint (" << c.midpoint.x << "," << c.midpoint.y << ") "
                                        << c.percent << "% reverse " << c.reverse);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setReverseDirection(c.reverse);
        bar->setPercentage(c.percent);
        std::vector<Vertex> vs = barVertices();
        ASSERT_EQ(vs.size(), 6u);
        fxtest::Box at = bounds(vs), uv = bounds(vs, true);
        EXPECT_FLOAT_EQ(at.minX, 100 + 32 * c.x0);
        EXPECT_FLOAT_EQ(at.maxX, 100 + 32 * c.x1);
        EXPECT_FLOAT_EQ(at.minY, 200 + 16 * c.y0);
        EXPECT_FLOAT_EQ(at.maxY, 200 + 16 * c.y1);
        EXPECT_FLOAT_EQ(uv.minX, (16 + 32 * c.x0) / 64);
        EXPECT_FLOAT_EQ(uv.maxX, (16 + 32 * c.x1) / 64);
        // Texture rows run downwards: the bottom of the cell is its largest v.
        EXPECT_FLOAT_EQ(uv.minY, (8 + 16 * (1 - c.y1)) / 32);
        EXPECT_FLOAT_EQ(uv.maxY, (8 + 16 * (1 - c.y0)) / 32);
        EXPECT_EQ(renderer.draws[0].texture, sheet);
    }
}

TEST_F(ProgressTimerTest, EmptyBarDrawsNothing) {
    bar->setMidpoint({-1, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    EXPECT_TRUE(barVertices().empty());
    bar->setType(ProgressTimer::Type::RADIAL);
    EXPECT_TRUE(barVertices().empty());
}

// Radial sweeps clockwise from twelve o'clock around the midpoint; checked by the area
// covered and the quarter of the picture it stays in.
TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTheTop) {
    bar->setType(ProgressTimer::Type::RADIAL);
    bar->setMidpoint({0.5f, 0.5f});
    const struct {
        float percent;
        bool reverse;
        float area;  // share of the whole picture
        float x0, x1, y0, y1;
    } cases[] = {
        {25, false, 0.25f, 0.5f, 1, 0.5f, 1},  // top-right quarter
        {50, false, 0.5f, 0.5f, 1, 0, 1},      // right half
        {12.5f, false, 0.125f, 0.5f, 1, 0.5f, 1},
        {100, false, 1, 0, 1, 0, 1},
        {25, true, 0.25f, 0, 0.5f, 0.5f, 1},   // counter-clockwise: top-left quarter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << "% reverse " << c.reverse);
        bar->setReverseDirection(c.reverse);
        bar->setPercentage(c.percent);
        std::vector<Vertex> vs = barVertices();
        ASSERT_FALSE(vs.empty());
        EXPECT_NEAR(fxtest::area(vs), c.area * 32 * 16, 0.01f);
        fxtest::Box at = bounds(vs);
        EXPECT_NEAR(at.minX, 100 + 32 * c.x0, 1e-3f);
        EXPECT_NEAR(at.maxX, 100 + 32 * c.x1, 1e-3f);
        EXPECT_NEAR(at.minY, 200 + 16 * c.y0, 1e-3f);
        EXPECT_NEAR(at.maxY, 200 + 16 * c.y1, 1e-3f);
    }
}

// The lightning bolt: anchored at its left middle, rotated to point at the target and
// stretched to reach it; filling runs from the source end.
TEST_F(ProgressTimerTest, RotatedAndStretchedBarFillsTowardsItsTarget) {
    bar->setMidpoint({-1, 0});
    bar->setBarChangeRate({1, 0});
    bar->setAnchorPoint({0, 0.5f});
    bar->setPosition(300, 500);
    bar->setRotation(90);        // clockwise: pointing down
    bar->setScaleX(120.0f / 32); // the target is 120 points below
    const struct {
        float percent, reachY;
    } cases[] = {{100, 380}, {50, 440}, {25, 470}};
    for (const auto& c : cases) {
        bar->setPercentage(c.percent);
        fxtest::Box at = bounds(barVertices());
        EXPECT_NEAR(at.maxY, 500, 1e-3f) << c.percent;
        EXPECT_NEAR(at.minY, c.reachY, 1e-3f) << c.percent;
        EXPECT_NEAR(at.minX, 292, 1e-3f) << c.percent;  // 16 high, centred on x = 300
        EXPECT_NEAR(at.maxX, 308, 1e-3f) << c.percent;
    }
}

TEST_F(ProgressTimerTest, TintIsTheBarsTimesTheSpritesAndBlendIsTheSprites) {
    bar->setPercentage(100);
    bar->setColor({128, 255, 255});
    bar->setOpacity(128);
    sprite->setColor({255, 128, 255});
    sprite->setBlendMode(BlendMode::Additive);
    std::vector<Vertex> vs = barVertices();
    ASSERT_FALSE(vs.empty());
    for (const Vertex& v : vs) EXPECT_EQ(v.color, (Color4B{128, 128, 255, 128}));
    EXPECT_EQ(renderer.draws[0].blend, BlendMode::Additive);
    bar->setOpacity(0);
    EXPECT_TRUE(barVertices().empty());
}

TEST_F(ProgressTimerTest, ProgressActionsDriveTheBar) {
    bar->setPercentage(70);
    bar->runAction(ProgressFromTo::create(0.1f, 0, 100));
    frames(1);
    EXPECT_NEAR(bar->getPercentage(), 100.0f / 3, 0.01f);
    frames(2);
    EXPECT_EQ(bar->getPercentage(), 100);
    bar->runAction(ProgressTo::create(0.2f, 40));
    frames(3);
    EXPECT_NEAR(bar->getPercentage(), 70, 0.01f);
    frames(3);
    EXPECT_EQ(bar->getPercentage(), 40);
}

// Through the real rasteriser: the right half of a red | blue picture, in the right half
// of the bar's place, and nothing on the left.
TEST_F(ProgressTimerTest, SoftwareRendererShowsTheCutHalfUnscaled) {
    Texture2D* halves = fxtest::makeTexture(40, 20, [](int x, int) {
        return x < 20 ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 255, 255};
    });
    bar->setSprite(Sprite::createWithTexture(halves));
    bar->setMidpoint({1, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    SoftwareRenderer software;
    director->setRenderer(&software);
    director->setClearColor({0, 0, 0, 255});
    frames(1);
    auto at = [&](int x, int y) { return software.pixelAt(x, 959 - y); };  // design (x, y)
    EXPECT_EQ(at(125, 210), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(at(139, 219), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(at(119, 210), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(at(105, 210), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(at(141, 210), (Color4B{0, 0, 0, 255}));
}
