#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"

using namespace engine;

namespace {
struct Counted : Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init(bool ok = true) { return ok; }
};
int Counted::alive = 0;
}  // namespace

TEST(Ref, AutoreleasedObjectLivesUntilDrainUnlessRetained) {
    Counted* kept = createAutoreleased<Counted>();
    Counted* dropped = createAutoreleased<Counted>();
    kept->retain();
    WeakRef<Counted> weakKept(kept), weakDropped(dropped);
    EXPECT_EQ(Counted::alive, 2);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(weakKept.get(), kept);
    EXPECT_EQ(weakDropped.get(), nullptr);
    kept->release();
    EXPECT_TRUE(weakKept.expired());
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Ref, FailedInitYieldsNullAndFreesTheObject) {
    EXPECT_EQ(createAutoreleased<Counted>(false), nullptr);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
}

TEST(Ref, RefPtrRetainsAndReleases) {
    Counted* c = createAutoreleased<Counted>();
    {
        RefPtr<Counted> p(c);
        AutoreleasePool::instance().drain();
        EXPECT_EQ(Counted::alive, 1);
        RefPtr<Counted> q = p;
        EXPECT_EQ(c->getReferenceCount(), 2u);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Clock, FixedClockAdvancesExactlyWithFrames) {
    Clock::setSeconds(1800000000);
    for (int i = 0; i < 30; ++i) Clock::advance(1.0 / 30);
    EXPECT_EQ(Clock::seconds(), 1800000001);
    EXPECT_EQ(Clock::microseconds(), 1800000001000000LL);
    Clock::useSystemClock();
    EXPECT_GT(Clock::seconds(), 1700000000);
}

TEST(Log, RedactsAccessTokensInUrlsAndJson) {
    EXPECT_EQ(redactSecrets("https://x/me?access_token=abc123&fields=id"), "https://x/me?access_token=***&fields=***");
    EXPECT_EQ(redactSecrets(R"({"id":"7","accessToken":"secret"})"), R"({"id":"7","accessToken":"***"})");
    std::string seen;
    setLogSink([&](const std::string& line) { seen = line; });
    log("value %d", 42);
    setLogSink({});
    EXPECT_EQ(seen, "value 42");
}
