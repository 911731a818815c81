// Sequence, spawn and repeats: timing to the frame, each part ending exactly once, and
// staying sound when a part stops or removes the node it runs on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ActionTestSupport.h"
#include "engine/action/ActionManager.h"

using namespace engine;
using actiontest::ActionTest;
using actiontest::kFrame;
using actiontest::Probe;
using Strings = std::vector<std::string>;

// A move of 0.2 s is six frames at 30 a second. The call-back has no length, so it must run in the
// same frame that ends the move, and only after the move has written its exact end position.
TEST_F(ActionTest, CallbackAfterAMoveFiresOnTheSixthFrameWithTheMoveFinished) {
    node->setPosition(10.1f, 20.3f);
    const Vec2 end(123.4f, -56.7f);
    Vec2 seenInCallback;
    int calls = 0;
    node->runAction(Sequence::create({MoveTo::create(0.2f, end), CallFunc::create([&] {
                                          ++calls;
                                          seenInCallback = node->getPosition();
                                      })}));
    frames(5);
    EXPECT_EQ(calls, 0);
    EXPECT_NE(node->getPosition(), end);
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenInCallback, end);
    // Ten idle frames show that a finished sequence neither calls back again nor moves the node.
    frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPosition(), end);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ACallbackBetweenTwoMovesFiresWhenTheFirstEnds) {
    // The moves are six frames each, so the notes belong to frames 6 and 12. Checking one frame
    // before each of them catches a note that fires early.
    node->runAction(Sequence::create({MoveBy::create(0.2f, Vec2(0, 7)), note("mid"), MoveBy::create(0.2f, Vec2(3, 0)),
                                      note("end")}));
    frames(5);
    EXPECT_TRUE(events.empty());
    frames(1);
    EXPECT_EQ(events, (Strings{"mid"}));
    EXPECT_NEAR(node->getPositionY(), 7, 1e-5);
    frames(5);
    EXPECT_EQ(events.size(), 1u);
    frames(1);
    EXPECT_EQ(events, (Strings{"mid", "end"}));
    EXPECT_EQ(node->getPosition(), Vec2(3, 7));
}

TEST_F(ActionTest, EveryPartRunsOnceInOrderWhateverTheFrameTime) {
    // The parts last 0.2 s in all. With kFrame they spread over several frames, 0.25 covers them
    // in one step, and 10 overshoots by far; the recorded order must be the same each time.
    for (float dt : {kFrame, 0.25f, 10.0f}) {
        SCOPED_TRACE(dt);
        events.clear();
        // The RefPtr keeps the probe alive after the sequence has ended and let go of it, so its
        // progress can still be read.
        RefPtr<Probe> probe(Probe::create(0.1f, &events, "p"));
        // Sequences nested in a sequence, one holding a delay and one made only of instants, must
        // behave as if their parts were listed in line.
        node->runAction(Sequence::create({note("a"), probe.get(), note("b"),
                                          Sequence::create({DelayTime::create(0.1f), note("c")}),
                                          Sequence::createWithTwoActions(note("d"), note("e"))}));
        frames(20, dt);
        EXPECT_EQ(events, (Strings{"a", "p start", "p end", "p stop", "b", "c", "d", "e"}));
        // Progress may never step backwards, and its last value must be exactly 1, however coarse
        // the frames are.
        EXPECT_TRUE(std::is_sorted(probe->progress.begin(), probe->progress.end()));
        EXPECT_EQ(probe->progress.back(), 1.0f);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, TimeLeftOverByOnePartIsGivenToTheNext) {
    RefPtr<Probe> a(Probe::create(0.1f, &events, "a"));
    RefPtr<Probe> b(Probe::create(0.1f, &events, "b"));
    node->runAction(Sequence::create({a.get(), b.get()}));
    // The first step of 0.15 s finishes a, which therefore sees a single update at 1, and hands
    // the remaining 0.05 s to b, half of its length. The second step takes b to its end. Dropping
    // the remainder would leave b at 0 after the first step.
    frames(2, 0.15f);
    EXPECT_EQ(a->progress, (std::vector<float>{1}));
    ASSERT_EQ(b->progress.size(), 2u);
    EXPECT_NEAR(b->progress[0], 0.5f, 1e-5);
    EXPECT_EQ(b->progress[1], 1.0f);
    EXPECT_EQ(events, (Strings{"a start", "a end", "a stop", "b start", "b end", "b stop"}));
}

TEST_F(ActionTest, APartReadsTheNodeWhenItsTurnComes) {
    // MoveBy must take its start position when it begins, not when the sequence is built or
    // started. Read too early, it would add (0, 5) to the origin and lose the 10 that MoveTo
    // covered.
    node->runAction(Sequence::create({MoveTo::create(0.1f, Vec2(10, 0)), MoveBy::create(0.1f, Vec2(0, 5))}));
    frames(6);
    EXPECT_EQ(node->getPosition(), Vec2(10, 5));
}

TEST_F(ActionTest, RepeatMovesExactlyTimesDeltas) {
    // 0.07 does not divide a run of 0.1 s evenly, and 1.0 holds all three runs in one step. In
    // both cases each run must still finish exactly before the next begins, or the sum would not
    // be exactly 30.
    for (float dt : {kFrame, 0.07f, 1.0f}) {
        SCOPED_TRACE(dt);
        node->setPosition(0, 0);
        events.clear();
        node->runAction(Repeat::create(Sequence::create({MoveBy::create(0.1f, Vec2(10, 0)), note("run")}), 3));
        frames(40, dt);
        EXPECT_EQ(node->getPosition(), Vec2(30, 0));
        EXPECT_EQ(events, (Strings{"run", "run", "run"}));
    }
}

TEST_F(ActionTest, RepeatEndsOnTheFrameItsLastRunEnds) {
    // Three runs of 0.1 s come to nine frames, so the action must still be there after eight and
    // gone after the ninth.
    node->runAction(Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3));
    frames(8);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
}

TEST_F(ActionTest, RepeatOfAnInstantFiresAllRunsAtOnceAndZeroTimesNone) {
    // An instant uses up no time, so all three runs fit into the first frame. Repeating zero times
    // must not run the action even once, yet has to count as finished so that it is removed too.
    node->runAction(Repeat::create(note("x"), 3));
    node->runAction(Repeat::create(note("never"), 0));
    frames(1);
    EXPECT_EQ(events, (Strings{"x", "x", "x"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsItsPeriod) {
    // One run is 15 frames, so 300 frames give 20 ticks. Steps of 1 s then hold two runs each,
    // adding 6. The count comes out right only if time left over from one run is passed on to the
    // next.
    node->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.5f), note("tick")})));
    frames(300);  // 10 s
    EXPECT_EQ(events.size(), 20u);
    frames(3, 1.0f);  // two runs per step
    EXPECT_EQ(events.size(), 26u);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

// Each cycle should bring the node back to where it began, so a small error per run would add up
// over the ten cycles and pass the tolerance.
TEST_F(ActionTest, RepeatForeverOfAMoveAndBackDoesNotDrift) {
    node->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.5f, Vec2(10, 10)), MoveBy::create(0.5f, Vec2(-10, -10))})));
    frames(15);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(10, 10), 1e-3f));
    frames(285);  // ten cycles in all; the next one has just begun
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(0, 0), 1e-3f));
}

TEST_F(ActionTest, RepeatForeverOfAZeroLengthActionRunsOncePerFrame) {
    // An action without length never uses up the frame's time, so repeating it until the time is
    // spent would never end. One run per frame is the rule that keeps this finite.
    node->runAction(RepeatForever::create(Sequence::create({note("t")})));
    frames(5);
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(ActionTest, SpawnRunsPartsTogetherForTheLongestOne) {
    const Vec2 end(50, 60);
    // The spawn lasts as long as its longest part, here the 0.5 s scale, which is 15 frames. The
    // move ends on frame 6 and the instant fires on frame 1; both must then stay finished while
    // the scale goes on.
    auto* spawn = Spawn::create({MoveTo::create(0.2f, end), ScaleTo::create(0.5f, 3.0f), note("go")});
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.5f);
    node->runAction(spawn);
    frames(1);
    EXPECT_EQ(events, (Strings{"go"}));
    frames(5);
    EXPECT_EQ(node->getPosition(), end);
    EXPECT_LT(node->getScale(), 3.0f);
    // These take the count to frame 14, the last on which the spawn may still be running.
    frames(8);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->getScale(), 3.0f);
    EXPECT_EQ(events, (Strings{"go"}));
}

// The usual ways game code ends an animation from inside it; none may run what follows,
// step a stopped part again, or touch freed memory (the sanitizer build checks that).
TEST_F(ActionTest, StoppingAllActionsFromACallbackEndsEveryWrapperCleanly) {
    using Build = std::function<Action*(FiniteTimeAction* stopper, FiniteTimeAction* after)>;
    // Each builder places the stopper ahead of the probe, or beside it in the spawn, within a
    // different wrapper, because each wrapper has its own stepping code that must notice it was
    // stopped partway.
    const std::vector<std::pair<const char*, Build>> wrappers = {
        {"sequence", [](auto* s, auto* a) { return Sequence::create({MoveBy::create(0.1f, Vec2(1, 0)), s, a}); }},
        {"spawn", [](auto* s, auto* a) { return Spawn::create({s, a}); }},  // starts `after`, never steps it
        {"repeat", [](auto* s, auto* a) { return Repeat::create(Sequence::create({s, a}), 3); }},
        {"forever", [](auto* s, auto* a) { return RepeatForever::create(Sequence::create({s, a})); }},
        {"ease", [](auto* s, auto* a) { return EaseSineOut::create(Sequence::create({s, a})); }},
        {"nested", [](auto* s, auto* a) {
             return Sequence::create({Spawn::create({Sequence::create({DelayTime::create(0.05f), s})}), a});
         }},
    };
    for (const auto& [name, build] : wrappers) {
        SCOPED_TRACE(name);
        events.clear();
        // Stops everything on the node from inside the action being stepped, so the wrappers
        // around it are asked to stop while their own step is still under way.
        auto* stopper = CallFuncN::create([this](Node* n) {
            events.push_back("stop");
            n->stopAllActions();
        });
        // Held here so that its progress can be examined after the wrapper has been stopped and
        // freed.
        RefPtr<Probe> after(Probe::create(0.1f, &events, "after"));
        node->runAction(build(stopper, after.get()));
        node->runAction(MoveBy::create(5, Vec2(0, 100)));  // a sibling, stopped too
        frames(10, 0.5f);
        // Exactly one stop, even under repeat and forever: a stopped wrapper must not begin
        // another run with the time it has left.
        EXPECT_EQ(std::count(events.begin(), events.end(), "stop"), 1);
        EXPECT_TRUE(after->progress.empty());
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, RemovingTheNodeMidSequenceFreesItAndRunsNothingAfter) {
    const std::vector<std::pair<const char*, std::function<FiniteTimeAction*()>>> removers = {
        {"RemoveSelf", [] { return RemoveSelf::create(); }},
        {"call-back", [] { return CallFuncN::create([](Node* n) { n->removeFromParentAndCleanup(true); }); }},
    };
    for (const auto& [name, remover] : removers) {
        SCOPED_TRACE(name);
        events.clear();
        Node* piece = Node::create();
        // From here the scene is what keeps the piece alive, and the WeakRef below does not hold
        // it. Once the piece is removed, the test can therefore see whether it was really freed.
        scene->addChild(piece);
        WeakRef<Node> watch(piece);
        piece->runAction(Sequence::create({MoveBy::create(0.1f, Vec2(5, 0)), remover(), note("after")}));
        // A second action, still far from done when the node goes, which has to be dropped along
        // with the sequence.
        piece->runAction(RotateBy::create(1, 90));
        frames(2);
        EXPECT_FALSE(watch.expired());
        frames(1);  // the move ends on the third frame, and the removal follows at once
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(scene->getChildrenCount(), 1u);  // only the fixture's node
        frames(5);
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(ActionTest, TagsFindAndStopActions) {
    Action* move = node->runAction(MoveBy::create(1, Vec2(100, 0)));
    Action* turn = node->runAction(RotateBy::create(0.2f, 90));
    move->setTag(1);
    turn->setTag(2);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    EXPECT_EQ(node->getActionByTag(2), turn);
    frames(3);
    // Stops the move after three frames, so the position saved next must not change while the turn
    // goes on to its sixth and last frame.
    node->stopActionByTag(1);
    const float x = node->getPositionX();
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_EQ(node->getActionByTag(1), nullptr);
    frames(3);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(node->getRotation(), 90.0f);
    // An action that ended by itself must no longer be found by its tag, just like one that was
    // stopped.
    EXPECT_EQ(node->getActionByTag(2), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// A node may be held by a second action manager besides the director's: each answers
// for its own actions only, through starts, ends, removals and a reused record, and a
// manager asked to remove an action whose node is gone does not touch the node.
TEST_F(ActionTest, TwoManagersOnOneNodeEachAnswerForTheirOwnActions) {
    RefPtr<ActionManager> other(new ActionManager());
    // A new manager starts with one reference and the RefPtr adds another, so the creator's must
    // be given up here or the manager would never be freed.
    other->release();  // the RefPtr holds the only reference
    Node* second = Node::create();
    scene->addChild(second);
    Action* mine = node->runAction(MoveBy::create(0.2f, Vec2(10, 0)));
    mine->setTag(1);
    Action* theirs = RotateBy::create(1, 90);
    theirs->setTag(2);
    other->addAction(theirs, node, false);
    EXPECT_EQ(node->getActionByTag(1), mine);
    EXPECT_EQ(node->getActionByTag(2), nullptr);
    EXPECT_EQ(other->getActionByTag(2, node), theirs);
    EXPECT_EQ(other->getActionByTag(1, node), nullptr);
    frames(6);  // the director's move ends; the other manager is never stepped here
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(other->numberOfRunningActionsInTarget(node), 1u);
    // A fresh action on the node after its record was dropped, and one on another node
    // that may reuse that record.
    Action* again = node->runAction(MoveBy::create(0.2f, Vec2(10, 0)));
    Action* elsewhere = second->runAction(MoveBy::create(0.2f, Vec2(0, 10)));
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_EQ(second->numberOfRunningActions(), 1u);
    EXPECT_EQ(other->numberOfRunningActionsInTarget(second), 0u);
    // Taking the last action out of one manager must leave the move that the director's manager
    // runs on the same node untouched, as the position of 20 confirms: 10 from each of the two
    // moves.
    other->removeAction(theirs);
    EXPECT_EQ(other->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(6);
    EXPECT_EQ(node->getPosition().x, 20.0f);
    EXPECT_EQ(second->getPosition().y, 10.0f);

    // An action kept past its node's life.
    RefPtr<Action> kept(second->runAction(RepeatForever::create(RotateBy::create(1, 90))));
    EXPECT_NE(again, elsewhere);
    // Removal with cleanup and the drained pool let the node go, while the RefPtr above still
    // holds its action.
    second->removeFromParentAndCleanup(true);
    AutoreleasePool::instance().drain();
    // Goes through another node on purpose: the manager is given an action whose own node no
    // longer exists, and must cope without following that pointer.
    node->stopAction(kept.get());
    frames(1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ANodeOffTheStageDoesNotAdvanceUntilItEnters) {
    Node* offstage = Node::create();
    // Keeps the node alive while it has no parent, both before it first enters the scene and
    // between leaving and coming back.
    RefPtr<Node> hold(offstage);
    offstage->runAction(Sequence::create({MoveTo::create(0.2f, Vec2(40, 0)), note("done")}));
    frames(10);
    EXPECT_EQ(offstage->getPosition(), Vec2(0, 0));
    scene->addChild(offstage);
    // The move needs six frames on the stage. Three pass here, the ten off the stage do not count,
    // and the last three follow after the return, so the note comes on the third of those.
    frames(3);
    scene->removeChild(offstage, false);  // leaves the stage without cleanup: paused again
    const Vec2 halfway = offstage->getPosition();
    EXPECT_GT(halfway.x, 0);
    frames(10);
    EXPECT_EQ(offstage->getPosition(), halfway);
    scene->addChild(offstage);
    frames(2);
    EXPECT_TRUE(events.empty());
    frames(1);
    EXPECT_EQ(events, (Strings{"done"}));
    EXPECT_EQ(offstage->getPosition(), Vec2(40, 0));
}

TEST_F(ActionTest, ShuttingDownWithActionsOnNodesOffTheStageFreesThemAll) {
    std::vector<WeakRef<Node>> watches;
    for (int i = 0; i < 3; ++i) {
        Node* loose = Node::create();  // never added: only its actions keep it
        loose->runAction(RepeatForever::create(RotateBy::create(1, 90)));
        watches.emplace_back(loose);
    }
    node->runAction(MoveBy::create(1, Vec2(5, 0)));
    // A frame lets the pool drop the creators' references, after which the loose nodes live only
    // through their actions.
    frames(1);
    // Nodes and actions hold on to each other here, so the shutdown has to remove the actions for
    // the nodes to be freed.
    engine::Director::destroyInstance();
    for (const auto& w : watches) EXPECT_TRUE(w.expired());
}
