// Frame animation on a sprite: which frame shows on which step, loops, restoring the
// original picture, and the named cache.
#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using actiontest::ActionTest;

namespace {
// A strip of five 4 x 4 frames, and a separate picture the sprite starts with.
class AnimateTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        std::vector<uint8_t> px(20 * 4 * 4, 255);
        strip = Texture2D::createWithPixels(px.data(), 20, 4);
        Texture2D* other = Texture2D::createWithPixels(px.data(), 4, 4);
        ASSERT_TRUE(strip && other);
        for (int i = 0; i < 5; ++i) cells.emplace_back(SpriteFrame::create(strip, Rect(4.0f * i, 0, 4, 4)));
        first = SpriteFrame::create(other, Rect(0, 0, 4, 4));
        sprite = Sprite::createWithSpriteFrame(first.get());
        ASSERT_NE(sprite, nullptr);
        scene->addChild(sprite);
    }
    Animation* animation(unsigned loops = 1) {
        std::vector<SpriteFrame*> list;
        for (const auto& c : cells) list.push_back(c.get());
        return Animation::createWithSpriteFrames(list, 0.1f, loops);
    }
    // Index of the strip frame shown, or -1 for anything else.
    int shown() const {
        for (size_t i = 0; i < cells.size(); ++i) {
            if (sprite->isFrameDisplayed(cells[i].get())) return static_cast<int>(i);
        }
        return -1;
    }

    Texture2D* strip = nullptr;
    // Held here so that they outlive the animations that show them.
    std::vector<RefPtr<SpriteFrame>> cells;
    RefPtr<SpriteFrame> first;
    Sprite* sprite = nullptr;
};
}  // namespace

TEST_F(AnimateTest, EachFrameShowsForItsDelayAndTheLastStays) {
    auto* animate = Animate::create(animation());
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.5f);
    sprite->runAction(animate);
    std::vector<int> seen;
    for (int i = 0; i < 16; ++i) {
        frames(1);
        seen.push_back(shown());
    }
    // 1/30 s steps: a 0.1 s frame lasts three steps; frame k shows from step 3k.
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 4}));
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, LoopsStartOverAndEndOnTheLastFrame) {
    sprite->runAction(Animate::create(animation(2)));
    frames(14);
    EXPECT_EQ(shown(), 4);
    frames(1);  // 0.5 s: the second loop begins
    EXPECT_EQ(shown(), 0);
    frames(14);
    EXPECT_EQ(shown(), 4);
    frames(1);
    EXPECT_EQ(shown(), 4);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoringPutsTheOriginalPictureBackAtTheEndOrOnStop) {
    Animation* a = animation();
    a->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(a));
    frames(4);
    EXPECT_EQ(shown(), 1);
    frames(20);
    EXPECT_TRUE(sprite->isFrameDisplayed(first.get()));

    Animation* b = animation();
    b->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(b));
    frames(7);
    EXPECT_EQ(shown(), 2);
    sprite->stopAllActions();
    EXPECT_TRUE(sprite->isFrameDisplayed(first.get()));
}

TEST_F(AnimateTest, ABigStepSkipsToTheFrameForTheTimeReached) {
    sprite->runAction(RepeatForever::create(Animate::create(animation())));
    frames(1, 0.25f);
    EXPECT_EQ(shown(), 2);
    frames(1, 0.5f);  // 0.75 s: 0.25 s into the second run
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
}

TEST_F(AnimateTest, OnANodeThatIsNoSpriteItOnlyTakesItsTime) {
    Animate* animate = Animate::create(animation());
    node->runAction(Sequence::create({animate, note("after")}));
    frames(14);
    EXPECT_TRUE(events.empty());
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"after"}));
}

TEST_F(AnimateTest, TheCacheKeepsAnimationsByName) {
    Animation* a = animation();
    AnimationCache::getInstance()->addAnimation(a, "ice");
    frames(1);  // the pool lets go; the cache holds it
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("ice"), a);
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("ice")->getFrames().size(), 5u);
    AnimationCache::getInstance()->removeAnimation("ice");
    setLogSink([](const std::string&) {});
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("ice"), nullptr);
    setLogSink({});
    AnimationCache::destroyInstance();
}
