/*
 * Checks how the engine's process-wide services run together and shut down. A message handed to
 * the bridge waits for a director frame, and a shared list of frame hooks links the two, so the
 * bridge keeps working when the director is replaced. One reset call runs the registered resets
 * latest first and ends the running scene while the settings store can still take its last writes.
 * A forked child covers a process that exits without a reset. Because the services outlive a test,
 * the fixture resets them after each one.
 */
#include "engine/platform/Services.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/FrameHooks.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelPictureCache.h"

using namespace engine;

namespace {

class ServicesTest : public ::testing::Test {
protected:
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path().string() + "/pq-services-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The resets capture the test's locals: gone before the last reset.
        removeServiceReset("test");
        // This also runs after tests that registered neither name, so removal has to accept a name
        // it does not know.
        removeServiceReset("test-late");
        resetServices();
        // Deleted last, since a store file opened by a test lives here until the reset has let go
        // of it.
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

// A scene that saves on its way out, as the level scene does.
struct SavingScene : Scene {
    static SavingScene* create() { return createAutoreleased<SavingScene>(); }
    void onExit() override {
        // Overwrites whatever the key held, so a reader that finds 7 knows this exit ran while the
        // store accepted writes.
        UserDefault::getInstance()->setIntegerForKey("saved_on_exit", 7);
        Scene::onExit();
    }
};

TEST_F(ServicesTest, BridgeMessagesReachHandlersThroughTheFrameLoop) {
    Director* director = Director::getInstance();
    NativeBridge* bridge = NativeBridge::getInstance();
    std::vector<std::string> got;
    int owner = 0;
    // Two records share one selector under different names. Only the one added first may answer,
    // so "second record" must never show up in the list.
    bridge->addCallback("MapScene", "ReceiveSelector",
                        [&](const std::string& body) {
                            got.push_back(body);
                            // Delivers again from inside the handler, but only on the first call;
                            // without the size check each message would queue another one for the
                            // next frame.
                            if (got.size() == 1) bridge->deliver("ReceiveSelector", R"({"n":"2"})");
                        },
                        &owner);
    bridge->addCallback("Other", "ReceiveSelector", [&](const std::string&) { got.push_back("second record"); },
                        &owner);

    bridge->deliver("ReceiveSelector", R"({"n":"1"})");
    // Still empty because deliver only queues; the handler runs inside mainLoop.
    EXPECT_TRUE(got.empty());
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(got, (std::vector<std::string>{R"({"n":"1"})"})) << "the first record only, at the next frame";
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(got.size(), 2u) << "delivered during a frame: handled in the frame after";

    // A director made after the bridge still runs its dispatch; a gone bridge leaves no hook.
    Director::destroyInstance();
    director = Director::getInstance();
    bridge->deliver("ReceiveSelector", R"({"n":"3"})");
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(got.size(), 3u);
    // Counted while the bridge still exists, so the drop of one below is the bridge's own hook.
    size_t hooks = FrameHooks::instance().size();
    NativeBridge::destroyInstance();
    EXPECT_EQ(FrameHooks::instance().size(), hooks - 1);
    // One more frame after the bridge is gone: a hook left behind would call into a destroyed
    // object here.
    director->mainLoop(1.0f / 60);
}

TEST_F(ServicesTest, OneCallResetsEveryServiceInItsOrder) {
    // From here to the scene start, each service is moved away from its default, so the checks
    // after the reset can tell a real reset from an untouched service.
    FileUtils::getInstance()->setSearchPaths({dir});
    FileUtils::getInstance()->setWritablePath(dir);
    ASSERT_TRUE(UserDefault::getInstance()->setStoreFile(dir + "store.sqlite"));
    Clock::setSeconds(1800000000);
    int owner = 0;
    NativeBridge::getInstance()->addCallback("MapScene", "ReceiveSelector", [](const std::string&) {}, &owner);
    Director::getInstance()->addFrameHook([] {});
    // Taken once the bridge and the director have both hooked in; the reset must remove exactly
    // these two.
    size_t hooksBefore = FrameHooks::instance().size();
    Director::getInstance()->runWithScene(SavingScene::create());

    std::vector<std::string> order;
    addServiceReset("test", [&] {
        order.push_back(Director::getInstanceIfAlive() ? "director alive" : "director gone");
        order.push_back(UserDefault::getInstance()->getIntegerForKey("saved_on_exit") == 7 ? "saved" : "not saved");
    });
    addServiceReset("test-late", [&] { order.push_back("late"); });
    // Takes over the action of "test" but not its position. "test" was registered before
    // "test-late", so it still runs after it, giving "late", then "replaced"; the first lambda
    // never runs.
    addServiceReset("test", [&] { order.push_back("replaced"); });
    uint8_t white[4] = {255, 255, 255, 255};
    // Held weakly so that the test itself does not keep the texture alive; it can expire only once
    // the cache entry and any other owner let go.
    WeakRef<Texture2D> label = Texture2D::createWithPixels(white, 1, 1);
    LabelPictureCache::instance().insert(LabelPictureKey{}, {label.get(), Size(1, 1)});

    resetServices();

    EXPECT_EQ(order, (std::vector<std::string>{"late", "replaced"})) << "latest first; a name keeps its place";
    EXPECT_EQ(Director::getInstanceIfAlive(), nullptr);
    EXPECT_EQ(FrameHooks::instance().size(), hooksBefore - 2) << "the director's hook and the bridge's";
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_EQ(NativeBridge::getInstance()->getCallbackCount(), 0u);
    EXPECT_TRUE(FileUtils::getInstance()->getSearchPaths() != std::vector<std::string>{dir});
    EXPECT_NE(FileUtils::getInstance()->getWritablePath(), dir);
    EXPECT_TRUE(UserDefault::getInstance()->getStoreFile().empty());
    EXPECT_EQ(LabelPictureCache::instance().size(), 0u);
    EXPECT_TRUE(label.expired());

    // The scene ended before the store closed, so what it saved on exit is on disk.
    order.clear();
    // Same probe as the one replaced earlier, this time left in place to run. It sees the state
    // between the director's end and the closing of the store.
    addServiceReset("test", [&] {
        order.push_back(Director::getInstanceIfAlive() ? "director alive" : "director gone");
        order.push_back(UserDefault::getInstance()->getIntegerForKey("saved_on_exit") == 7 ? "saved" : "not saved");
    });
    // Without this the list could also receive "late", and the exact comparison below would fail.
    removeServiceReset("test-late");
    ASSERT_TRUE(UserDefault::getInstance()->setStoreFile(dir + "store.sqlite"));
    Director::getInstance()->runWithScene(SavingScene::create());
    // The first round already left 7 in this same file. Writing 0 after the scene starts means
    // that a 7 read later can only come from this round's onExit.
    UserDefault::getInstance()->setIntegerForKey("saved_on_exit", 0);
    resetServices();
    EXPECT_EQ(order, (std::vector<std::string>{"director gone", "saved"}));
}

TEST_F(ServicesTest, AProcessThatEndsWithoutAResetStillEndsCleanly) {
    // The services left running are freed by the process's own teardown, in whatever order
    // it picks; none may touch another that is already gone.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Director::getInstance()->addFrameHook([] {});
        Director::getInstance()->runWithScene(Scene::create());
        int owner = 0;
        NativeBridge::getInstance()->addCallback("MapScene", "ReceiveSelector", [](const std::string&) {}, &owner);
        NativeBridge::getInstance()->deliver("ReceiveSelector", "{}");
        Director::getInstance()->mainLoop(1.0f / 60);
        // std::exit runs static destructors and exit handlers, which is the teardown being tested;
        // _exit would skip them. It does not unwind the stack, so the fixture's TearDown never
        // runs in the child.
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A crash during teardown ends the child by a signal, which makes WIFEXITED false; the exit
    // code is only meaningful when it is true.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
