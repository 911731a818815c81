// The frame-strip sprite: how a strip is cut, which frame shows when, when it is done and
// what it does then.
#include <gtest/gtest.h>

#include "FxTestSupport.h"
#include "engine/action/Actions.h"
#include "engine/fx/FrameStripSprite.h"
#include "engine/render/SpriteFrame.h"

using namespace engine;
using fxtest::FxTest;

class FrameStripSpriteTest : public FxTest {};

namespace {
using AtEnd = FrameStripSprite::AtEnd;

Texture2D* strip(int w, int h) {
    return fxtest::makeTexture(w, h, [](int, int) { return Color4B{255, 255, 255, 255}; });
}
}  // namespace

TEST_F(FrameStripSpriteTest, FrameStripIsCutIntoEqualFramesOfWholePixels) {
    const struct {
        int w, h, count;
        float frameW;
    } cases[] = {{60, 10, 6, 10}, {50, 8, 5, 10}, {61, 10, 6, 10}, {7, 3, 1, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " / " << c.count);
        Texture2D* t = strip(c.w, c.h);
        FrameStripSprite* s = FrameStripSprite::create(t, c.count, 0.05f);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size(c.frameW, static_cast<float>(c.h)));
        EXPECT_EQ(s->getTextureRect(), Rect(0, 0, c.frameW, static_cast<float>(c.h)));
        Animation* a = FrameStripSprite::createAnimation(t, c.count, 0.05f);
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->getFrames().size(), static_cast<size_t>(c.count));
        EXPECT_EQ(a->getFrames().back()->getRect(),
                  Rect(c.frameW * (c.count - 1), 0, c.frameW, static_cast<float>(c.h)));
        EXPECT_FLOAT_EQ(a->getDuration(), 0.05f * c.count);
    }
}

TEST_F(FrameStripSpriteTest, FrameStripThatCannotBeCutIsNullWithOneLine) {
    Texture2D* t = strip(4, 4);
    const struct {
        Texture2D* texture;
        int count;
    } cases[] = {{nullptr, 5}, {t, 0}, {t, -2}, {t, 5}};
    for (const auto& c : cases) {
        fxtest::LogCapture logs;
        EXPECT_EQ(FrameStripSprite::create(c.texture, c.count, 0.1f), nullptr) << c.count;
        EXPECT_EQ(logs.lines.size(), 1u) << c.count;
    }
    fxtest::LogCapture logs;
    EXPECT_EQ(FrameStripSprite::create(std::string("no_such_strip.png"), 5, 0.1f), nullptr);
    EXPECT_FALSE(logs.lines.empty());
    EXPECT_NE(FrameStripSprite::create(std::string("dot.png"), 2, 0.1f), nullptr);
}

// Six frames of 0.05 s (the blast's wind): a frame per 1.5 steps of 1/30 s, done after
// nine steps; then the sprite keeps its last frame, hides or leaves, as asked.
TEST_F(FrameStripSpriteTest, FrameStripPlaysOnceThenKeepsHidesOrLeaves) {
    const struct {
        AtEnd atEnd;
        bool visible, onStage;
    } cases[] = {{AtEnd::Keep, true, true}, {AtEnd::Hide, false, true}, {AtEnd::Remove, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.atEnd));
        RefPtr<FrameStripSprite> s(FrameStripSprite::create(strip(60, 10), 6, 0.05f, false, c.atEnd));
        ASSERT_TRUE(s);
        scene->addChild(s.get());
        std::vector<float> shown;
        for (int i = 0; i < 8; ++i) {
            frames(1);
            shown.push_back(s->getTextureRect().origin.x);
            EXPECT_FALSE(s->isDone()) << "step " << i + 1;
        }
        EXPECT_EQ(shown, (std::vector<float>{0, 10, 20, 20, 30, 40, 40, 50}));
        frames(1);
        EXPECT_TRUE(s->isDone());
        EXPECT_EQ(s->getTextureRect().origin.x, 50);
        EXPECT_EQ(s->isVisible(), c.visible);
        EXPECT_EQ(s->getParent() == scene, c.onStage);
        if (c.onStage) s->removeFromParent();
    }
}

TEST_F(FrameStripSpriteTest, LoopingFrameStripStartsOverAndIsNeverDone) {
    FrameStripSprite* s = FrameStripSprite::create(strip(50, 10), 5, 0.1f, true);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isLooping());
    scene->addChild(s);
    frames(14);
    EXPECT_EQ(s->getTextureRect().origin.x, 40);
    frames(1);  // 0.5 s: round again
    EXPECT_EQ(s->getTextureRect().origin.x, 0);
    frames(60);
    EXPECT_FALSE(s->isDone());
    EXPECT_EQ(s->getParent(), scene);
}

// Not playing while off stage: a strip made early starts when it is shown.
TEST_F(FrameStripSpriteTest, FrameStripStartsPlayingWhenItGoesOnStage) {
    RefPtr<FrameStripSprite> s(FrameStripSprite::create(strip(50, 10), 5, 0.1f));
    frames(30);
    EXPECT_FALSE(s->isDone());
    EXPECT_EQ(s->getTextureRect().origin.x, 0);
    scene->addChild(s.get());
    frames(15);
    EXPECT_TRUE(s->isDone());
}
