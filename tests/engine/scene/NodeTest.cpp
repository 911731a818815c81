#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Transition.h"

using namespace engine;
using enginetest::SceneTest;

namespace {
LayerColor* box(uint8_t red) { return LayerColor::create(Color4B{red, 0, 0, 255}, 10, 10); }
std::vector<int> reds(const std::vector<Color4B>& draws) {
    std::vector<int> out;
    for (auto& c : draws) out.push_back(c.r);
    return out;
}
}  // namespace

TEST_F(SceneTest, DrawOrderFollowsZThenArrival) {
    scene->addChild(box(3), 5);
    scene->addChild(box(1), 0);
    scene->addChild(box(2), 0);
    Node* parent = box(10);
    scene->addChild(parent, 1);
    parent->addChild(box(9), -1);
    parent->addChild(box(11), 1);
    frames(1);
    EXPECT_EQ(reds(renderer.draws), (std::vector<int>{1, 2, 9, 10, 11, 3}));
    scene->reorderChild(scene->getChildren()[0], 7);  // box 1 goes to the top
    frames(1);
    EXPECT_EQ(reds(renderer.draws).back(), 1);
}

// A parent finds a child to remove from where the child was last numbered; a long random
// mix of additions, removals (oldest, newest, any), re-orderings and sorted listings must
// leave exactly the children a plain model keeps, in draw order.
TEST_F(SceneTest, ChildRemovalsInAnyOrderLeaveTheRestInDrawOrder) {
    struct Kid {
        RefPtr<Node> node;
        int z;
        long arrival;
    };
    std::mt19937 rng(3);
    RefPtr<Node> parent(Node::create());
    scene->addChild(parent.get());  // children enter and exit the stage as they come and go
    std::vector<Kid> model;
    long arrivals = 0;
    auto sortedModel = [&] {
        std::vector<Kid> m = model;
        std::stable_sort(m.begin(), m.end(),
                         [](const Kid& a, const Kid& b) { return a.z != b.z ? a.z < b.z : a.arrival < b.arrival; });
        return m;
    };
    for (int op = 0; op < 20000; ++op) {
        const unsigned r = rng() % 10;
        if (r < 4 || model.size() < 3) {
            RefPtr<Node> n(Node::create());
            const int z = static_cast<int>(rng() % 3);
            parent->addChild(n.get(), z);
            model.push_back({n, z, arrivals++});
        } else if (r < 8) {
            // Mostly the oldest or the newest (pieces, pop-ups), sometimes any.
            const size_t which = r == 4 ? 0 : r == 5 ? model.size() - 1 : rng() % model.size();
            parent->removeChild(model[which].node.get(), true);
            EXPECT_EQ(model[which].node->getParent(), nullptr);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(which));
        } else if (r == 8) {
            Kid& k = model[rng() % model.size()];
            k.z = static_cast<int>(rng() % 3);
            k.arrival = arrivals++;
            parent->reorderChild(k.node.get(), k.z);
        } else {
            const std::vector<Kid> m = sortedModel();
            const std::vector<Node*>& kids = parent->getChildren();
            ASSERT_EQ(kids.size(), m.size()) << "after operation " << op;
            for (size_t i = 0; i < m.size(); ++i) ASSERT_EQ(kids[i], m[i].node.get()) << "after operation " << op;
        }
        ASSERT_EQ(parent->getChildrenCount(), model.size());
    }
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(SceneTest, InvisibleNodesAndTheirChildrenAreNotDrawn) {
    Node* parent = box(10);
    parent->addChild(box(11));
    scene->addChild(parent);
    parent->setVisible(false);
    frames(1);
    EXPECT_TRUE(renderer.draws.empty());
}

TEST_F(SceneTest, OpacityCascadesOnlyWhenEnabled) {
    LayerColor* parent = box(10);
    LayerColor* child = box(11);
    parent->addChild(child);
    scene->addChild(parent);
    parent->setOpacity(128);
    frames(1);
    EXPECT_EQ(renderer.draws[1].a, 255);
    parent->setCascadeOpacityEnabled(true);
    frames(1);
    EXPECT_EQ(renderer.draws[1].a, 128);
}

TEST(NodeGeometry, TransformsAnchorScaleRotation) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 300);
    EXPECT_EQ(n->boundingBox(), Rect(150, 275, 100, 50));
    n->setScale(2);
    EXPECT_EQ(n->boundingBox(), Rect(100, 250, 200, 100));
    n->setScale(1);
    n->setRotation(90);  // clockwise: local +x points down in the parent
    Vec2 p = n->convertToWorldSpace(Vec2(100, 25));
    EXPECT_NEAR(p.x, 200, 1e-3);
    EXPECT_NEAR(p.y, 250, 1e-3);
    Vec2 back = n->convertToNodeSpace(p);
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 25, 1e-3);

    Node* child = Node::create();
    n->setRotation(0);
    n->addChild(child);
    child->setPosition(10, 10);
    Vec2 w = child->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(w.x, 160, 1e-3);
    EXPECT_NEAR(w.y, 285, 1e-3);
    AutoreleasePool::instance().drain();
}

TEST(NodeGeometry, LayersIgnoreTheAnchorForPosition) {
    Director::getInstance()->setDesignResolutionSize(640, 960, ResolutionPolicy::ExactFit);
    Layer* l = Layer::create();
    l->setPosition(10, 20);
    EXPECT_EQ(l->getContentSize(), Size(640, 960));
    EXPECT_EQ(l->boundingBox().origin, Vec2(10, 20));
    l->setScale(0.5f);  // scales around the centre
    EXPECT_EQ(l->boundingBox(), Rect(170, 260, 320, 480));
    Director::destroyInstance();
    AutoreleasePool::instance().drain();
}

TEST_F(SceneTest, SchedulerIntervalsPauseAndResume) {
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0, onceCount = 0;
    n->schedule([&](float) { ++ticks; }, "tick", 0.5f);
    n->scheduleOnce([&](float) { ++onceCount; }, "once", 0.2f);
    frames(15);  // 0.5 s
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(onceCount, 1);
    n->pauseSchedulerAndActions();
    frames(60);
    EXPECT_EQ(ticks, 1);
    n->resumeSchedulerAndActions();
    frames(15);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(onceCount, 1);
    EXPECT_FALSE(n->isScheduled("once"));
    n->unschedule("tick");
    frames(30);
    EXPECT_EQ(ticks, 2);
}

TEST_F(SceneTest, NodeOffStageIsPausedAndCleanupStopsEverything) {
    RefPtr<Node> held(Node::create());  // the frame's pool drain would free it otherwise
    Node* n = held.get();
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick");
    frames(3);
    EXPECT_EQ(ticks, 0);  // not on stage yet
    scene->addChild(n);
    frames(3);
    EXPECT_EQ(ticks, 3);
    n->retain();
    n->removeFromParentAndCleanup(true);
    scene->addChild(n);
    n->release();
    frames(3);
    EXPECT_EQ(ticks, 3);
}

TEST_F(SceneTest, UpdatesRunByPriorityAndMayUnscheduleThemselves) {
    std::vector<int> order;
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    director->getScheduler()->scheduleUpdate(a, 5, false, [&](float) { order.push_back(5); });
    director->getScheduler()->scheduleUpdate(b, -1, false, [&](float) {
        order.push_back(-1);
        director->getScheduler()->unscheduleUpdate(b);
    });
    frames(2);
    EXPECT_EQ(order, (std::vector<int>{-1, 5, 5}));
}

// An update that schedules a new update for its own target replaces itself from the next
// frame on; the running call-back is not destroyed under itself (its captures are read
// after the replacement: the sanitizer build would catch a use after free).
TEST_F(SceneTest, AnUpdateReplacedFromInsideItselfFinishesAndHandsOver) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<std::string> calls;
    engine::Scheduler* s = director->getScheduler();
    const std::string first = "first, long enough to live outside the small-object buffer";
    s->scheduleUpdate(n, 0, false, [&, first](float) {
        s->scheduleUpdate(n, 0, false, [&](float) { calls.push_back("second"); });
        calls.push_back(first);
    });
    frames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{first, "second", "second"}));
    s->unscheduleUpdate(n);
}

// The scheduler answers "nothing scheduled" for a target without walking its lists; these
// are the ways a target's last entry goes and comes back, each followed by what must run.
TEST_F(SceneTest, ATargetsEntriesAreFoundAfterItsLastOneWentAndCameBack) {
    engine::Scheduler* s = director->getScheduler();
    Node* n = Node::create();
    scene->addChild(n);
    int once = 0, ticks = 0, updates = 0;
    // A one-shot timer ends by itself; the same key scheduled again runs again.
    n->scheduleOnce([&](float) { ++once; }, "once", 0);
    frames(2);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(n->isScheduled("once"));
    n->unscheduleAllSelectors();  // nothing left: a no-op
    n->scheduleOnce([&](float) { ++once; }, "once", 0);
    EXPECT_TRUE(n->isScheduled("once"));
    frames(2);
    EXPECT_EQ(once, 2);

    // An update and a timer: dropping the update leaves the timer to the clean-up.
    s->scheduleUpdate(n, 0, false, [&](float) { ++updates; });
    n->schedule([&](float) { ++ticks; }, "tick");
    frames(1);
    n->unscheduleUpdate();
    frames(1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(ticks, 2);
    n->unscheduleAllSelectors();
    frames(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(n->isScheduled("tick"));

    // A one-shot timer scheduled again from inside its own run, and a timer that
    // unschedules everything of its own target from inside its call.
    n->scheduleOnce([&](float) {
        ++once;
        n->scheduleOnce([&](float) { ++once; }, "again", 0);
    }, "again", 0);
    frames(3);
    EXPECT_EQ(once, 4);
    EXPECT_FALSE(n->isScheduled("again"));
    n->schedule([&](float) {
        ++ticks;
        n->unscheduleAllSelectors();
    }, "self");
    frames(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(n->isScheduled("self"));

    // After everything was dropped at once, a target is scheduled afresh.
    n->schedule([&](float) { ++ticks; }, "tick");
    s->unscheduleAll();
    EXPECT_FALSE(n->isScheduled("tick"));
    n->schedule([&](float) { ++ticks; }, "tick");
    frames(2);
    EXPECT_EQ(ticks, 5);
    n->unschedule("tick");
    frames(1);
    EXPECT_EQ(ticks, 5);
}

TEST_F(SceneTest, DestroyedNodeLeavesNoDanglingTimer) {
    Node* n = Node::create();
    int ticks = 0;
    scene->addChild(n);
    n->schedule([&](float) { ++ticks; }, "tick");
    n->retain();
    n->removeFromParentAndCleanup(false);  // timers kept, node then freed
    n->release();
    frames(3);  // must not call into the freed node (ASan would tell)
    EXPECT_EQ(ticks, 0);
}

TEST_F(SceneTest, ReplaceSceneRunsExitAndEnter) {
    struct Probe : Scene {
        std::vector<std::string>* log = nullptr;
        void onEnter() override {
            Scene::onEnter();
            if (log) log->push_back("enter");
        }
        void onExit() override {
            if (log) log->push_back("exit");
            Scene::onExit();
        }
    };
    std::vector<std::string> events;
    auto* first = new Probe();
    first->init();
    first->log = &events;
    first->autorelease();
    director->replaceScene(first);
    frames(1);
    auto* second = new Probe();
    second->init();
    second->log = &events;
    second->autorelease();
    director->replaceScene(second);
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit", "enter"}));
    EXPECT_EQ(director->getRunningScene(), second);
    second->log = nullptr;  // the director outlives `events`
}

TEST_F(SceneTest, FadeTransitionSwapsScenesAfterItsDuration) {
    Scene* next = Scene::create();
    next->addChild(box(77));
    director->replaceScene(TransitionFade::create(1.0f, next));
    frames(1);
    EXPECT_NE(director->getRunningScene(), next);
    frames(14);  // 0.5 s: the incoming scene shows from now on
    frames(1);
    EXPECT_EQ(reds(renderer.draws).front(), 77);
    frames(15);
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_TRUE(next->isRunning());
}

TEST_F(SceneTest, StoppedAnimationFreezesTime) {
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick");
    director->stopAnimation();
    frames(10);
    EXPECT_EQ(ticks, 0);
    director->startAnimation();
    frames(1);
    EXPECT_EQ(ticks, 1);
}

TEST(VisibleRectTest, EdgesOfTheDesignArea) {
    Director::getInstance()->setDesignResolutionSize(640, 1137, ResolutionPolicy::ExactFit);
    VisibleRect::reset();
    EXPECT_EQ(VisibleRect::top(), Vec2(320, 1137));
    EXPECT_EQ(VisibleRect::rightBottom(), Vec2(640, 0));
    EXPECT_EQ(VisibleRect::center(), Vec2(320, 568.5f));
    Director::destroyInstance();
    VisibleRect::reset();
}
