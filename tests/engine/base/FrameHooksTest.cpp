#include "engine/base/FrameHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using engine::FrameHooks;

TEST(FrameHooks, RunInOrderAndChangesDuringARunTakeEffectAsDocumented) {
    FrameHooks& hooks = FrameHooks::instance();
    size_t before = hooks.size();
    std::string trace;
    FrameHooks::Id late = 0, second = 0;
    FrameHooks::Id first = hooks.add([&] {
        trace += 'a';
        // Added now: waits for the next run. Removed now: does not run in this one.
        if (!late) late = hooks.add([&] { trace += 'c'; });
        hooks.remove(second);
    });
    second = hooks.add([&] { trace += 'b'; });
    hooks.run();
    EXPECT_EQ(trace, "a");
    hooks.run();
    EXPECT_EQ(trace, "aac");

    FrameHooks::Id self = 0;
    self = hooks.add([&] {
        trace += 's';
        hooks.remove(self);  // a hook may remove itself while it runs
    });
    trace.clear();
    hooks.run();
    hooks.run();
    EXPECT_EQ(trace, "acsac");

    hooks.remove(first);
    hooks.remove(late);
    EXPECT_EQ(hooks.size(), before);
}

// A run keeps its copy of the hooks for the next run while nothing changes: a hook added or
// removed between runs (here from another thread) must still be seen by the next run.
TEST(FrameHooks, ChangesBetweenRunsAreSeenByTheNextRun) {
    FrameHooks& hooks = FrameHooks::instance();
    std::string trace;
    FrameHooks::Id a = hooks.add([&] { trace += 'a'; });
    hooks.run();
    hooks.run();
    FrameHooks::Id b = 0;
    std::thread([&] { b = hooks.add([&] { trace += 'b'; }); }).join();
    hooks.run();
    std::thread([&] { hooks.remove(a); }).join();
    hooks.run();
    hooks.run();
    hooks.remove(b);
    hooks.run();
    EXPECT_EQ(trace, "aaabbb");
}
