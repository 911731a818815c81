// The motion streak: which samples it keeps, how the ribbon is laid along them, how it
// fades, and that the degenerate cases (no point, one point, no texture) are quiet.
#include <gtest/gtest.h>

#include <cmath>

#include "FxTestSupport.h"
#include "engine/fx/MotionStreak.h"

using namespace engine;
using fxtest::bounds;
using fxtest::FxTest;

namespace {
class MotionStreakTest : public FxTest {
protected:
    void SetUp() override {
        FxTest::SetUp();
        picture = fxtest::makeTexture(8, 8, [](int, int) { return Color4B{255, 255, 255, 255}; });
        // Fade 0.5 s, minimum segment 2, 10 wide.
        streak = MotionStreak::create(0.5f, 2, 10, {255, 200, 100}, picture);
        ASSERT_NE(streak, nullptr);
        scene->addChild(streak);
    }
    // Moves the streak by `step` per frame, `n` times.
    void glide(Vec2 step, int n) {
        for (int i = 0; i < n; ++i) {
            streak->setPosition(streak->getPosition() + step);
            frames(1);
        }
    }

    Texture2D* picture = nullptr;
    MotionStreak* streak = nullptr;
};
}  // namespace

TEST_F(MotionStreakTest, NoRibbonWithoutTwoPoints) {
    frames(3);  // never placed: nothing sampled
    EXPECT_EQ(streak->getPointCount(), 0u);
    EXPECT_TRUE(renderer.draws.empty());
    streak->setPosition(50, 50);
    frames(3);  // placed but still
    EXPECT_EQ(streak->getPointCount(), 1u);
    EXPECT_TRUE(renderer.draws.empty());
}

TEST_F(MotionStreakTest, SamplesCloserThanTheMinimumSegmentAreSkipped) {
    const struct {
        float step;
        size_t points;
    } cases[] = {{0, 1}, {0.5f, 2}, {1.9f, 3}, {2.5f, 6}, {10, 6}};
    for (const auto& c : cases) {
        streak->reset();
        streak->setPosition(100, 100);
        frames(1);
        glide({c.step, 0}, 5);
        // 0.5 s fade: nothing has faded within six frames.
        // Small steps add up: a point is kept once the trail is far enough from the last one.
        EXPECT_EQ(streak->getPointCount(), c.points) << c.step;
    }
}

TEST_F(MotionStreakTest, RibbonIsStrokeWideAlongThePathAndFadesTowardsTheTail) {
    streak->setPosition(100, 300);
    frames(1);
    glide({10, 0}, 4);  // points at x = 100 .. 140, y = 300
    ASSERT_EQ(renderer.draws.size(), 1u);
    const fxtest::Draw& d = renderer.draws[0];
    EXPECT_EQ(d.texture, picture);
    ASSERT_EQ(d.vertices.size(), 4u * 6);  // one quad per segment
    fxtest::Box at = bounds(d.vertices);
    EXPECT_FLOAT_EQ(at.minX, 100);
    EXPECT_FLOAT_EQ(at.maxX, 140);
    EXPECT_FLOAT_EQ(at.minY, 295);
    EXPECT_FLOAT_EQ(at.maxY, 305);
    fxtest::Box uv = bounds(d.vertices, true);
    EXPECT_FLOAT_EQ(uv.minX, 0);
    EXPECT_FLOAT_EQ(uv.maxX, 1);
    EXPECT_FLOAT_EQ(uv.minY, 0);
    EXPECT_FLOAT_EQ(uv.maxY, 1);
    // Tinted with the streak's colour; the head is opaque, older points fainter.
    uint8_t tailAlpha = 255, headAlpha = 0, nextAlpha = 0;
    for (const Vertex& v : d.vertices) {
        EXPECT_EQ(v.color.r, 255);
        EXPECT_EQ(v.color.g, 200);
        EXPECT_EQ(v.color.b, 100);
        if (v.x == 100) tailAlpha = v.color.a;
        if (v.x == 140) headAlpha = v.color.a;
        if (v.x == 130) nextAlpha = v.color.a;
    }
    EXPECT_EQ(headAlpha, 255);      // sampled this frame
    EXPECT_EQ(nextAlpha, 255 - 17); // one frame old of 0.5 s
    EXPECT_LT(tailAlpha, nextAlpha);
    EXPECT_GT(tailAlpha, 0);
}

TEST_F(MotionStreakTest, PointsDieAfterTheFadeTime) {
    streak->setPosition(100, 300);
    frames(1);
    glide({10, 0}, 4);
    EXPECT_FALSE(renderer.draws.empty());
    frames(12);  // 0.4 s: the oldest points have gone
    EXPECT_LT(streak->getPointCount(), 5u);
    frames(4);  // past 0.5 s since the last move: only the resting point is sampled again
    EXPECT_LE(streak->getPointCount(), 1u);
    EXPECT_TRUE(renderer.draws.empty());
    glide({10, 0}, 2);  // the trail starts again where the node now is
    EXPECT_EQ(streak->getPointCount(), 3u);
    EXPECT_FALSE(renderer.draws.empty());
}

// Drawn in the parent's space: the parent's transform applies, the streak's own does not.
TEST_F(MotionStreakTest, FollowsTheParentTransformNotItsOwn) {
    Node* holder = Node::create();
    holder->setPosition(200, 400);
    holder->setScale(2);
    scene->addChild(holder);
    streak->retain();
    streak->removeFromParentAndCleanup(true);
    holder->addChild(streak);
    streak->release();
    streak->setScale(7);
    streak->setRotation(45);
    streak->setPosition(0, 0);
    frames(1);
    glide({0, 10}, 2);  // up the parent's y axis
    fxtest::Box at = bounds(drawn());
    EXPECT_FLOAT_EQ(at.minX, 200 - 10);  // 10 wide, doubled
    EXPECT_FLOAT_EQ(at.maxX, 200 + 10);
    EXPECT_FLOAT_EQ(at.minY, 400);
    EXPECT_FLOAT_EQ(at.maxY, 440);
}

TEST_F(MotionStreakTest, BendsAndReversesWithoutBreakingTheRibbon) {
    streak->setPosition(100, 100);
    frames(1);
    glide({10, 0}, 2);
    glide({0, 10}, 2);
    glide({0, -10}, 1);  // doubles straight back
    ASSERT_EQ(renderer.draws.size(), 1u);
    for (const Vertex& v : renderer.draws[0].vertices) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        EXPECT_NEAR(v.x, 117.5f, 30);
        EXPECT_NEAR(v.y, 110, 30);
    }
}

TEST_F(MotionStreakTest, PlainColourWithoutTextureAndNullForAMissingPicture) {
    MotionStreak* plain = MotionStreak::create(0.3f, 0.2f, 30, colors::WHITE, static_cast<Texture2D*>(nullptr));
    ASSERT_NE(plain, nullptr);
    scene->addChild(plain);
    plain->setPosition(10, 10);
    frames(1);
    plain->setPosition(20, 10);
    frames(1);
    ASSERT_EQ(renderer.draws.size(), 1u);
    EXPECT_EQ(renderer.draws[0].texture, nullptr);

    fxtest::LogCapture logs;
    EXPECT_EQ(MotionStreak::create(0.3f, 0.2f, 30, colors::WHITE, std::string("no_such.png")), nullptr);
    EXPECT_FALSE(logs.lines.empty());
    MotionStreak* fromFile = MotionStreak::create(0.3f, 0.2f, 30, colors::WHITE, std::string("dot.png"));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_NE(fromFile->getTexture(), nullptr);
}

TEST_F(MotionStreakTest, KeepsTrailingWhenAddedAgainAfterRemoval) {
    streak->retain();
    streak->removeFromParentAndCleanup(true);
    scene->addChild(streak);
    streak->release();
    streak->setPosition(0, 0);
    frames(1);
    glide({10, 0}, 2);
    EXPECT_EQ(streak->getPointCount(), 3u);
}
