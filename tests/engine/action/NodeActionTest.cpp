// Actions on one node's properties: exact end values, the in-between values the game's
// animations depend on (jump arcs, shortest turns, opacity clamping), instants, call-backs
// and progress bars.
#include <gtest/gtest.h>

#include <functional>

#include "ActionTestSupport.h"
#include "engine/base/Log.h"

using namespace engine;
using actiontest::ActionTest;
using Strings = std::vector<std::string>;

namespace {
// Neither coordinate has an exact binary form, so an end value built up from rounded steps, rather
// than written outright, would fail the exact comparisons below.
const Vec2 kStart(10.1f, 20.3f);

// Stands in for a progress bar: both a node that can run actions and a target for percentages. It
// stores what it is given without clamping, so the tests see exactly what the actions write.
class FakeBar : public Node, public PercentageTarget {
public:
    static FakeBar* create() { return createAutoreleased<FakeBar>(); }
    void setPercentage(float p) override { percent = p; }
    float getPercentage() const override { return percent; }
    float percent = 0;
};

// Collects log lines for the life of the object.
struct LogCapture {
    // The sink captures this, so the object has to stay where it was built. The destructor puts an
    // empty sink in place before lines is destroyed, so no later log call can write into a dead
    // vector.
    LogCapture() { setLogSink([this](const std::string& line) { lines.push_back(line); }); }
    ~LogCapture() { setLogSink({}); }
    Strings lines;
};
}  // namespace

class NodeActionTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        prepare(node);
    }
    // Gives every property a value unlike the usual defaults, so relative actions have something
    // to work from: ScaleBy 2 takes 1.5 to 3, and RotateBy -180 takes 30 to -150. A fade-in to 255
    // also has a visible distance to cover.
    static void prepare(Node* n) {
        n->setPosition(kStart);
        n->setScale(1.5f);
        n->setRotation(30);
        n->setOpacity(200);
    }
};

TEST_F(NodeActionTest, EveryActionEndsExactlyOnItsValueOnItsLastFrame) {
    struct Case {
        const char* name;
        // Holds a factory rather than a finished action. The pool lets go of unused actions as
        // frames pass, so one built along with the table could be gone before its case came up.
        std::function<FiniteTimeAction*()> make;
        std::function<void(Node*)> check;
    };
    const std::vector<Case> cases = {
        {"MoveTo", [] { return MoveTo::create(0.3f, Vec2(77, -154.7f)); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(77, -154.7f)); }},
        {"MoveBy", [] { return MoveBy::create(0.3f, Vec2(5.5f, -2.25f)); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), kStart + Vec2(5.5f, -2.25f)); }},
        {"JumpTo", [] { return JumpTo::create(0.3f, Vec2(228.5f, 500.5f), 120, 2); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(228.5f, 500.5f)); }},
        {"JumpBy", [] { return JumpBy::create(0.3f, Vec2(100, -500), 300, 1); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), kStart + Vec2(100, -500)); }},
        {"ScaleTo", [] { return ScaleTo::create(0.3f, 0.6f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 0.6f); EXPECT_EQ(n->getScaleY(), 0.6f); }},
        {"ScaleTo x/y", [] { return ScaleTo::create(0.3f, 2.0f, 0.5f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 2.0f); EXPECT_EQ(n->getScaleY(), 0.5f); }},
        {"ScaleBy", [] { return ScaleBy::create(0.3f, 2.0f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 3.0f); EXPECT_EQ(n->getScaleY(), 3.0f); }},
        {"RotateBy", [] { return RotateBy::create(0.3f, -180); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), -150.0f); }},
        {"FadeTo", [] { return FadeTo::create(0.3f, 77); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
        {"FadeIn", [] { return FadeIn::create(0.3f); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeOut", [] { return FadeOut::create(0.3f); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"eased MoveTo", [] { return EaseIn::create(MoveTo::create(0.3f, Vec2(1.1f, 2.2f)), 1.5f); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(1.1f, 2.2f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a node of its own, prepared before the action runs, so the By actions
        // start from known values and no earlier case leaks into this one.
        Node* n = Node::create();
        scene->addChild(n);
        prepare(n);
        n->runAction(c.make());
        // At 30 frames a second, 0.3 s is nine frames. Eight must leave the action running and the
        // ninth must end it, so finishing a frame early or late both fail.
        frames(8);
        EXPECT_EQ(n->numberOfRunningActions(), 1u);
        frames(1);
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
        // The check runs once the action has gone, so it reads what the last step left on the
        // node. Most values are compared exactly, with no tolerance.
        c.check(n);
    }
}

TEST_F(NodeActionTest, JumpHopsAboveTheLine) {
    node->setPosition(0, 0);
    // Two hops share the unit of time, so each takes half of it. The height is a parabola added to
    // the straight line: at 0.125 the hop is a quarter done, 4 * 0.25 * 0.75 * 120 gives 90, and
    // the line itself has risen 40 * 0.125 = 5.
    auto* jump = JumpTo::create(1, Vec2(100, 40), 120, 2);
    // The action is driven by hand: startWithTarget takes the node's position as the start, and
    // update then takes a fraction of the whole. No frame time is involved, so any point of the
    // arc can be sampled directly.
    jump->startWithTarget(node);
    const std::vector<std::pair<float, Vec2>> points = {
        {0.125f, {12.5f, 5 + 90}},  // a quarter into the first hop
        {0.25f, {25, 10 + 120}},    // top of the first hop
        {0.5f, {50, 20}},           // between hops: on the line
        {0.75f, {75, 30 + 120}},
    };
    for (const auto& [t, expected] : points) {
        SCOPED_TRACE(t);
        jump->update(t);
        EXPECT_NEAR(node->getPositionX(), expected.x, 1e-4);
        EXPECT_NEAR(node->getPositionY(), expected.y, 1e-4);
    }
}

TEST_F(NodeActionTest, RotateToTurnsTheShortWay) {
    // The end is the start plus the shortest turn, not the angle asked for. From 350 to 10 the
    // plain difference is -340, which becomes +20, so the node passes 360 and ends on 370.
    struct Case { float from, to, halfway, end; };
    const std::vector<Case> cases = {
        {0, 90, 45, 90},
        {0, 270, -45, -90},
        {350, 10, 360, 370},
        {-350, 0, -355, -360},
        {765, 0, 22.5f, 0},   // 765 is 45 once brought under 360
        {90, -90, 0, -90},    // exactly opposite: turns back
        {10, 730, 10, 10},    // 730 is 10: no turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // The rotation must be set before startWithTarget, where the start angle is read and the
        // turn is worked out.
        node->setRotation(c.from);
        auto* turn = RotateTo::create(1, c.to);
        turn->startWithTarget(node);
        turn->update(0.5f);
        EXPECT_NEAR(node->getRotation(), c.halfway, 1e-4);
        turn->update(1);
        EXPECT_NEAR(node->getRotation(), c.end, 1e-4);
    }
}

TEST_F(NodeActionTest, FadesRunTheirRangeAndClampOvershoot) {
    // Starts the action on the node as it is now and applies one update. Each caller therefore
    // sets the opacity first, since FadeTo begins from the current value.
    auto at = [this](ActionInterval* a, float t) {
        a->startWithTarget(node);
        a->update(t);
        return static_cast<int>(node->getOpacity());
    };
    node->setOpacity(255);
    // The opacity of 255 set just before shows that FadeIn ignores the current value. It runs from
    // 0 to 255, and the halfway 127.5 is cut to 127, not rounded up.
    EXPECT_EQ(at(FadeIn::create(1), 0.5f), 127);  // a fade-in starts from transparent
    node->setOpacity(0);
    EXPECT_EQ(at(FadeOut::create(1), 0.5f), 127);
    node->setOpacity(200);
    EXPECT_EQ(at(FadeTo::create(1, 100), 0.5f), 150);
    // Back eases leave [0, 1]; the opacity stays within the byte instead of wrapping.
    node->setOpacity(255);
    // At 0.2 the back ease gives about -0.046, which would put the opacity near 267. Wrapped into
    // a byte that would be about 11, a sudden flash to nearly transparent, so it has to stop at
    // 255.
    EXPECT_EQ(at(EaseBackIn::create(FadeTo::create(1, 0)), 0.2f), 255);
    node->setOpacity(0);
    // The same at the other end: the ease is already about 1.09 at the halfway point, which would
    // ask for roughly 277.
    EXPECT_EQ(at(EaseBackOut::create(FadeTo::create(1, 255)), 0.5f), 255);
}

TEST_F(NodeActionTest, InstantsChangeTheNodeInTurn) {
    auto visible = [this](const char* tag) {
        // Captures tag by copy because the call-back runs during a later frame, after this lambda
        // has returned. It records visibility at that moment, so each entry shows the effect of
        // the instant just before it.
        return CallFuncN::create([this, tag](Node* n) { events.push_back(tag + std::string(n->isVisible() ? "+" : "-")); });
    };
    // None of the parts has any length, so one frame has to run them all, in order. Show leaves
    // the node visible, which is why the toggle hides it.
    node->runAction(Sequence::create({Hide::create(), visible("hide"), Show::create(), visible("show"),
                                      ToggleVisibility::create(), visible("toggle"), Place::create(Vec2(3, 4))}));
    frames(1);
    EXPECT_EQ(events, (Strings{"hide-", "show+", "toggle-"}));
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
}

TEST_F(NodeActionTest, CallbacksGetTheirNodeDataAndObject) {
    int data = 0;
    Node* seenNode = nullptr;
    void* seenData = nullptr;
    node->runAction(Sequence::create({CallFuncN::create([&](Node* n) { seenNode = n; }),
                                      CallFuncND::create([&](Node*, void* d) { seenData = d; }, &data)}));
    frames(1);
    EXPECT_EQ(seenNode, node);
    EXPECT_EQ(seenData, &data);
}

TEST_F(NodeActionTest, ObjectCallbacksKeepTheirObjectUntilTheActionGoes) {
    Node* object = Node::create();
    WeakRef<Node> watch(object);
    auto seen = [&](Ref* o) { events.push_back(o == object && !watch.expired() ? "alive" : "wrong"); };
    // The delay takes three frames, so after two both call-backs are still waiting and their
    // actions are all that can keep the object alive.
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFuncO::create(seen, object),
                                      CallFuncNO::create([&](Node*, Ref* o) { seen(o); }, object)}));
    frames(2);  // the pool has long dropped the creator's reference
    EXPECT_FALSE(watch.expired());
    frames(1);  // both fire, the sequence ends and is freed, and the object with it
    EXPECT_EQ(events, (Strings{"alive", "alive"}));
    EXPECT_TRUE(watch.expired());
}

TEST_F(NodeActionTest, ProgressActionsFillABar) {
    FakeBar* bar = FakeBar::create();
    scene->addChild(bar);
    bar->percent = 20;
    // Driven by hand to look at the midpoint: from 20 to 80, half way is 20 + 60 * 0.5 = 50.
    auto* fill = ProgressTo::create(0.3f, 80);
    fill->startWithTarget(bar);
    fill->update(0.5f);
    EXPECT_FLOAT_EQ(bar->percent, 50);

    // Puts the bar back to 20, since the hand-driven update left it at 50 and ProgressTo starts
    // from whatever the bar shows.
    bar->percent = 20;
    bar->runAction(ProgressTo::create(0.3f, 80));
    frames(9);
    EXPECT_EQ(bar->percent, 80.0f);
    bar->runAction(ProgressFromTo::create(0.1f, 0, 100));
    frames(1);
    EXPECT_NEAR(bar->percent, 100.0f / 3, 1e-3);  // restarted from 0, not from 80
    frames(2);
    EXPECT_EQ(bar->percent, 100.0f);
}

TEST_F(NodeActionTest, ProgressOnANodeThatIsNoBarLogsAndStillTakesItsTime) {
    LogCapture capture;
    // The progress action has no bar to fill but must still last its 0.1 s, so the note may come
    // only on the third frame. One log line is expected for the whole run, not one per step.
    node->runAction(Sequence::create({ProgressTo::create(0.1f, 50), note("after")}));
    frames(2);
    EXPECT_TRUE(events.empty());
    frames(1);
    EXPECT_EQ(events, (Strings{"after"}));
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("not a progress bar"), std::string::npos);
}

TEST(ActionCreate, BadArgumentsGiveNullAndOneLogLine) {
    // Returning void* lets factories of different action types, and the animation one, share a
    // single table.
    const std::vector<std::pair<const char*, std::function<void*()>>> cases = {
        {"empty sequence", [] { return Sequence::create(std::vector<FiniteTimeAction*>{}); }},
        {"null in sequence", [] { return Sequence::create({DelayTime::create(1), nullptr}); }},
        {"null in spawn", [] { return Spawn::createWithTwoActions(nullptr, DelayTime::create(1)); }},
        {"null repeat", [] { return Repeat::create(nullptr, 2); }},
        {"null repeat forever", [] { return RepeatForever::create(nullptr); }},
        {"null ease", [] { return EaseSineOut::create(nullptr); }},
        {"elastic period 0", [] { return EaseElasticOut::create(DelayTime::create(1), 0); }},
        {"empty call-back", [] { return CallFunc::create(nullptr); }},
        {"empty node call-back", [] { return CallFuncN::create(nullptr); }},
        {"null animation", [] { return Animate::create(nullptr); }},
        {"animation without frames", [] { return Animate::create(Animation::create()); }},
        {"null frame", [] { return Animation::createWithSpriteFrames({nullptr}, 0.1f); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        // A new capture for each case keeps the line count separate, so a factory that logs twice,
        // or not at all, shows up under its own name.
        LogCapture capture;
        EXPECT_EQ(make(), nullptr);
        EXPECT_EQ(capture.lines.size(), 1u);
    }
    // No frame runs in this test, so the pool is emptied by hand to free the valid delays and the
    // animation that the cases created.
    AutoreleasePool::instance().drain();
}
