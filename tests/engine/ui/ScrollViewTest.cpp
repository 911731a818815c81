#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/ScrollViewDelegate.h"

using namespace engine;
using uitest::UiTest;

namespace {
struct CountingDelegate : ScrollViewDelegate {
    int scrolls = 0, zooms = 0;
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
};

// A 200 x 400 view at (100, 100) onto a 200 x 1000 content: offsets run from (0, -600) to (0, 0).
class ScrollViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = ScrollView::create(Size(200, 400));
        view->setContentSize(Size(200, 1000));
        view->setDirection(ScrollView::Direction::Vertical);
        view->setPosition(100, 100);
        view->setDelegate(&delegate);
        scene->addChild(view);
    }
    float offsetY() const { return view->getContentOffset().y; }

    ScrollView* view = nullptr;
    CountingDelegate delegate;
};

// Refuses to drag past either end, judging by the offset before the move.
struct EndStopView : ScrollView {
    Vec2 adjustDragMove(const Vec2& move) override {
        Vec2 m = move;
        float y = getContentOffset().y;
        if ((y >= 0 && m.y > 0) || (y <= getViewSize().height - getContentSize().height && m.y < 0)) m.y = 0;
        return m;
    }
};
}  // namespace

TEST_F(ScrollViewTest, OffsetClampsUnlessBounceable) {
    struct Case {
        bool bounce;
        float contentHeight, asked, expected;
    };
    const Case cases[] = {
        {false, 1000, 100, 0},   {false, 1000, -900, -600}, {false, 1000, -300, -300},
        {false, 100, -50, 300},  // shorter than the view: the content sits at the top
        {true, 1000, 100, 100},  {true, 1000, -900, -900},
    };
    for (const Case& c : cases) {
        view->setBounceable(c.bounce);
        view->setContentSize(Size(200, c.contentHeight));
        view->setContentOffset(Vec2(0, c.asked));
        EXPECT_EQ(offsetY(), c.expected) << "bounce " << c.bounce << " asked " << c.asked;
    }
    view->setContentSize(Size(200, 100));
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, 300));
    EXPECT_EQ(view->getContentSize(), Size(200, 100));
    EXPECT_EQ(static_cast<Node*>(view)->getContentSize(), Size(200, 400));
}

TEST_F(ScrollViewTest, DragStartsPastThresholdWithoutJumpThenFollowsTheFinger) {
    view->setContentOffset(Vec2(0, -300));
    down({200, 300});
    EXPECT_TRUE(view->isDragging());
    move({200, 303});  // under 7 points: still a tap
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_EQ(offsetY(), -300);
    move({200, 310});  // starts the drag; this move itself is not applied
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_EQ(offsetY(), -300);
    move({200, 330});
    EXPECT_EQ(offsetY(), -280);
    move({250, 340});  // vertical view: sideways movement is ignored
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -270));

    // Released while moving: the content glides on, slower each frame, and stops inside.
    up({250, 340});
    std::vector<float> seen;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        seen.push_back(offsetY());
    }
    EXPECT_FLOAT_EQ(seen[0], -260);
    EXPECT_FLOAT_EQ(seen[1] - seen[0], 9.5f);
    EXPECT_EQ(seen[100], seen[119]);
    EXPECT_GT(seen[119], -270);
    EXPECT_LE(seen[119], 0);
}

TEST_F(ScrollViewTest, FlingPastTheEndBouncesBackInside) {
    view->setContentOffset(Vec2(0, -50));
    drag({200, 150}, {200, 450}, 10);  // finger up 300: content pulled past its bottom end
    EXPECT_GT(offsetY(), 0);
    frames(60);
    EXPECT_EQ(offsetY(), 0);
    EXPECT_FALSE(view->isDragging());

    // A tap while overshooting (the slide stopped by the finger) still brings it back.
    view->setContentOffset(Vec2(0, 40));
    tap({200, 300});
    frames(10);
    EXPECT_EQ(offsetY(), 0);
}

TEST_F(ScrollViewTest, ClaimsOnlyTouchesInsideItsVisibleRect) {
    std::vector<std::string> log;
    struct Below : Layer {
        std::vector<std::string>* log;
        bool onTouchBegan(Touch*) override { log->push_back("below"); return true; }
    };
    auto* below = new Below();
    below->init();
    below->log = &log;
    below->setTouchEnabled(true);
    below->setTouchPriority(5);
    below->autorelease();
    scene->addChild(below);

    down({150, 150});
    EXPECT_TRUE(view->isDragging());
    up({150, 150});
    EXPECT_EQ(log.size(), 1u);  // the view does not swallow

    down({50, 150});  // left of the view
    EXPECT_FALSE(view->isDragging());
    up({50, 150});

    Node* holder = Node::create();
    view->removeFromParentAndCleanup(false);
    holder->addChild(view);
    scene->addChild(holder);
    holder->setVisible(false);
    down({150, 150});
    EXPECT_FALSE(view->isDragging());
    up({150, 150});
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesAfterBounceDuration) {
    view->setContentOffset(Vec2(0, -600), true);
    EXPECT_EQ(offsetY(), 0);
    frames(1);
    EXPECT_NEAR(offsetY(), -600 * (1.0f / 30) / ScrollView::kBounceDuration, 1e-3);
    int before = delegate.scrolls;
    frames(3);
    EXPECT_GT(offsetY(), -600);
    EXPECT_EQ(delegate.scrolls, before + 3);  // told on every frame of the slide
    frames(1);  // 5 frames of 1/30 s cover 0.15 s
    EXPECT_EQ(offsetY(), -600);

    view->setContentOffset(Vec2(0, 0), true);
    frames(1);
    view->setContentOffset(Vec2(0, -100));  // a jump cancels the slide
    frames(5);
    EXPECT_EQ(offsetY(), -100);
}

TEST_F(ScrollViewTest, DrawsChildrenClippedToTheViewInWorldSpace) {
    Node* parent = Node::create();
    parent->setPosition(50, 50);
    parent->setScale(2);
    view->removeFromParentAndCleanup(false);
    parent->addChild(view);
    scene->addChild(parent);
    view->addChild(LayerColor::create(Color4B{255, 0, 0, 255}, 100, 100));
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 1u);  // children go into the container
    frames(1);
    EXPECT_EQ(renderer.events, (std::vector<std::string>{"clip", "draw", "unclip"}));
    ASSERT_EQ(renderer.clips.size(), 1u);
    EXPECT_EQ(renderer.clips[0], Rect(250, 250, 400, 800));

    view->setClippingToBounds(false);
    frames(1);
    EXPECT_EQ(renderer.events, (std::vector<std::string>{"draw"}));
}

TEST_F(ScrollViewTest, SubclassMayRefuseDragsPastTheEnds) {
    view->removeFromParent();
    auto* stop = new EndStopView();
    stop->initWithViewSize(Size(200, 400));
    stop->autorelease();
    stop->setContentSize(Size(200, 1000));
    stop->setDirection(ScrollView::Direction::Vertical);
    scene->addChild(stop);

    down({100, 100});
    for (float y : {110.f, 150.f, 200.f}) move({100, y});  // finger up at the bottom end
    EXPECT_EQ(stop->getContentOffset().y, 0);
    for (float y : {150.f, 120.f}) move({100, y});  // back down: the content follows
    EXPECT_EQ(stop->getContentOffset().y, -80);
    up({100, 120});
}

TEST_F(ScrollViewTest, TwoFingersZoomAroundTheirMidpoint) {
    view->setMinScale(0.5f);
    view->setMaxScale(2);
    down({200, 300}, 0);
    down({220, 300}, 1);
    EXPECT_FALSE(view->isDragging());
    move({240, 300}, 1);  // fingers 40 apart instead of 20
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2);
    EXPECT_EQ(delegate.zooms, 1);
    move({400, 300}, 1);  // beyond the maximum
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2);
    // The content point that was under the first midpoint (210, 300) stays there.
    Vec2 world = view->getContainer()->convertToWorldSpace(Vec2(110, 200));
    EXPECT_NEAR(world.x, 210, 1e-3);
    EXPECT_NEAR(world.y, 300, 1e-3);
    up({200, 300}, 0);
    up({400, 300}, 1);
}
