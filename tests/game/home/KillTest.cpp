// A write the game has made survives the process being killed a moment later: a child
// process records a win and spends a life through the game's own operations, tells the
// parent, and is killed with SIGKILL; the store read afterwards holds both.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/base/Clock.h"
#include "engine/io/UserDefault.h"
#include "game/app/Globals.h"
#include "game/app/StoredKeys.h"
#include "game/map/Progress.h"

namespace {

TEST(KillTest, WritesSurviveAKillNineAMomentLater) {
    std::string dir = std::string(PQ_BINARY_DIR) + "/test-scratch/kill-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(dir);
    std::string path = dir + "store.sqlite";
    engine::UserDefault::destroyInstance();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        auto* store = engine::UserDefault::getInstance();
        if (!store->setStoreFile(path)) _exit(3);
        saveMap(1, 3, 4200, false);
        countLife = 5;
        spendLifeOnMap();
        char ok = 1;
        if (write(ready[1], &ok, 1) != 1) _exit(4);
        for (;;) pause();  // killed here, with the store still open
    }
    close(ready[1]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto* store = engine::UserDefault::getInstance();
    ASSERT_TRUE(store->setStoreFile(path));
    LevelProgress one = readProgress(1);
    EXPECT_EQ(one.state, 0);
    EXPECT_EQ(one.rank, 3);
    EXPECT_EQ(one.highscore, 4200);
    EXPECT_EQ(readProgress(2).state, 1);
    EXPECT_EQ(store->getIntegerForKey(keys::LIFE, -1), 4);
    EXPECT_GT(store->getDoubleForKey(keys::LAST_TIME, 0), 0);
    engine::UserDefault::destroyInstance();
    std::filesystem::remove_all(dir);
}

}  // namespace
