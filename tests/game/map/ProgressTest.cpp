// The stored record of wins and the lives arithmetic, against a scratch store and a set
// clock. Each table row starts from a fresh store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/io/UserDefault.h"
#include "game/app/Globals.h"
#include "game/app/StoredKeys.h"
#include "game/map/Progress.h"
#include "tests/engine/io/StoreOnDisk.h"

namespace {

// The set clock reads this after every fresh(), so stored instants in the tables are written as
// offsets from it: NOW - 100 means 100 seconds ago.
constexpr int64_t NOW = 1800000000;

// Kept outside the fixture because recordPost is a free function and can't reach fixture members.
// SetUp empties it, and so must a test that runs several rows.
std::vector<std::pair<int, int>> posted;
void recordPost(int level, int score) { posted.emplace_back(level, score); }

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the path keeps test processes running at the same time out of each
        // other's store.
        dir = std::string(PQ_BINARY_DIR) + "/test-scratch/progress-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(dir);
        fresh();
        posted.clear();
        setScorePoster(recordPost);
    }
    // The poster, the store instance, the clock and currentLevelSuccess outlive a test, so each is
    // put back here. The store goes before its directory is removed. countLife is left to fresh().
    void TearDown() override {
        setScorePoster(nullptr);
        engine::UserDefault::destroyInstance();
        engine::Clock::useSystemClock();
        currentLevelSuccess = -1;
        std::filesystem::remove_all(dir);
    }
    // An empty store, the clock at NOW.
    void fresh() {
        // The instance goes first, so that the next store() call makes a new one with nothing
        // remembered from the previous row. The -wal file can hold committed rows that are not yet
        // in the main SQLite file, so both side files are removed along with it.
        engine::UserDefault::destroyInstance();
        std::filesystem::remove(dir + "store.sqlite");
        std::filesystem::remove(dir + "store.sqlite-wal");
        std::filesystem::remove(dir + "store.sqlite-shm");
        // ASSERT_TRUE needs a function that returns void, and on failure it leaves only fresh(),
        // not the test that called it.
        ASSERT_TRUE(store()->setStoreFile(dir + "store.sqlite"));
        engine::Clock::setSeconds(NOW);
        countLife = 0;
    }
    engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    // The default of -1 tells an absent key from a stored 0, which is what a stock filled to the
    // ceiling leaves behind.
    double lastTime() { return store()->getDoubleForKey(keys::LAST_TIME, -1); }
    int storedLife() { return store()->getIntegerForKey(keys::LIFE, -1); }

    // Ends in a slash, so file names are appended to it directly.
    std::string dir;
};

TEST_F(ProgressTest, CountdownTextIsMinutesAndSecondsWithLeadingZeros) {
    struct Case {
        int seconds;
        const char* text;
    };
    // 599 and 609 check the padding of each field by itself: 9 min 59 s needs a zero in front of
    // the minutes, 10 min 9 s in front of the seconds.
    for (const Case& k : {Case{900, "15:00"}, Case{65, "01:05"}, Case{0, "00:00"}, Case{800, "13:20"},
                          Case{599, "09:59"}, Case{609, "10:09"}})
        EXPECT_EQ(countdownText(k.seconds), k.text) << k.seconds;
}

TEST_F(ProgressTest, TheMapCreditsWholeIntervalsSinceLastTimeAndStartsTheCountdown) {
    struct Case {
        const char* what;
        std::optional<int> life;         // stored "life", none: absent
        std::optional<double> awayFor;   // now - stored "last_time", none: absent
        int lives;
        int countdown;  // seconds to the next life, 0: "FULL"
        double lastTime;
    };
    // An interval is 900 s. Away for 1000 s, 2 lives earn one more and 100 s are left over, so
    // last_time becomes NOW - 100 and the countdown 900 - 100 = 800. At 899 s nothing is earned
    // and last_time stays. A full stock, or an instant in the future, moves last_time to NOW.
    const Case cases[] = {
        {"fresh install", {}, {}, 5, 0, NOW},
        {"3 lives, 1800 s away", 3, 1800, 5, 0, NOW},
        {"1 life, 2700 s away", 1, 2700, 4, 900, NOW},
        {"2 lives, 1000 s away", 2, 1000, 3, 800, NOW - 100},
        {"0 lives, ten hours away", 0, 36000, 5, 0, NOW},
        {"2 lives, 899 s away", 2, 899, 2, 1, NOW - 899},
        {"a stock above 5 from a level", 8, 0, 5, 0, NOW},
        {"a clock that ran backwards", 2, -500, 2, 900, NOW},
    };
    for (const Case& k : cases) {
        fresh();
        if (k.life) store()->setIntegerForKey(keys::LIFE, *k.life);
        if (k.awayFor) store()->setDoubleForKey(keys::LAST_TIME, NOW - *k.awayFor);
        MapLivesCredit credit = creditLivesOnMapStart();
        EXPECT_EQ(countLife, k.lives) << k.what;
        // The credit feeds the countdown, so the order of the two calls matters. last_time is
        // checked only after both have run.
        EXPECT_EQ(startMapCountdown(credit), k.countdown) << k.what;
        EXPECT_DOUBLE_EQ(lastTime(), k.lastTime) << k.what;
        // The credit itself is not made durable until the next lives operation.
        EXPECT_EQ(storedLife(), k.life.value_or(-1)) << k.what;
    }
    EXPECT_EQ(countdownText(800), "13:20");
}

TEST_F(ProgressTest, TheMapStartFlagsAreTakenOnce) {
    store()->setBoolForKey(keys::ON_PAUSE, true);
    store()->setBoolForKey(keys::NO_LIFE, true);
    EXPECT_TRUE(takeMapStartFlags());
    // The default is true, so a false result proves that false was stored; a key that was merely
    // missing would read as true.
    EXPECT_FALSE(store()->getBoolForKey(keys::ON_PAUSE, true));
    EXPECT_FALSE(store()->getBoolForKey(keys::NO_LIFE, true));
    EXPECT_FALSE(takeMapStartFlags());
}

TEST_F(ProgressTest, TheMapClockAdvancesAtMostOneSecondPerFrameAndRefillsAfter900) {
    countLife = 5;
    spendLifeOnMap();  // from full: the first interval starts now
    EXPECT_EQ(countLife, 4);
    EXPECT_EQ(storedLife(), 4);
    EXPECT_DOUBLE_EQ(lastTime(), NOW);
    MapLivesCredit credit = creditLivesOnMapStart();
    int seconds = startMapCountdown(credit);
    ASSERT_EQ(seconds, 900);
    float acc = 0;
    // A frame of 5 s moves the countdown by one second only; the rest stays collected.
    EXPECT_EQ(checkCountLife(acc, seconds, 5.0f), LivesTick::Second);
    EXPECT_EQ(seconds, 899);
    EXPECT_FLOAT_EQ(acc, 4.0f);
    // Exactly 1.0 collected is not enough (strictly more than a second).
    acc = 0;
    EXPECT_EQ(checkCountLife(acc, seconds, 1.0f), LivesTick::Idle);
    EXPECT_EQ(seconds, 899);
    int lifeBacks = 0;
    // The limit is 900 s worth of frames at 30 per second. The countdown is already at 899, so one
    // refill fits, and a refill that never comes ends in a failed check instead of an endless
    // loop.
    for (int frame = 0; frame < 900 * 30 && countLife < 5; ++frame) {
        // The frame time drives the countdown, but the refill stamps last_time from the clock, so
        // both have to move together.
        engine::Clock::advance(1.0 / 30);
        if (checkCountLife(acc, seconds, 1.0f / 30) == LivesTick::LifeBack) ++lifeBacks;
    }
    EXPECT_EQ(lifeBacks, 1);
    EXPECT_EQ(countLife, 5);
    EXPECT_EQ(storedLife(), 5);
    EXPECT_EQ(seconds, 900);
    EXPECT_DOUBLE_EQ(lastTime(), static_cast<double>(engine::Clock::seconds()));
    // Full: the clock stands still.
    EXPECT_EQ(checkCountLife(acc, seconds, 3.0f), LivesTick::Idle);
    EXPECT_EQ(seconds, 900);
}

TEST_F(ProgressTest, BackFromTheBackgroundTheMapCreditsTheTimeAwayAndNothingElse) {
    struct Case {
        int lives;
        double awayFor;
        int expected;
    };
    for (const Case& k : {Case{1, 1900, 3}, Case{3, 36000, 5}, Case{2, -100, 2}, Case{4, 100, 4}}) {
        fresh();
        countLife = k.lives;
        store()->setIntegerForKey(keys::LIFE, k.lives);
        store()->setDoubleForKey(keys::LAST_TIME, NOW - k.awayFor);
        // The return is only noted until the next checkCountLife, which answers Foreground in
        // place of a normal tick. Of 1900 s away, two whole intervals count, so 1 life becomes 3.
        // The 321 and 0.5 are arbitrary marks showing that the countdown and the collected time
        // are left alone, as are the stored life and last_time.
        livesEnterForeground();
        float acc = 0.5f;
        int seconds = 321;
        EXPECT_EQ(checkCountLife(acc, seconds, 2.0f), LivesTick::Foreground);
        EXPECT_EQ(countLife, k.expected) << k.awayFor;
        EXPECT_EQ(seconds, 321);
        EXPECT_FLOAT_EQ(acc, 0.5f);
        EXPECT_DOUBLE_EQ(lastTime(), NOW - k.awayFor);
        EXPECT_EQ(storedLife(), k.lives);
        EXPECT_FALSE(store()->getBoolForKey(keys::ON_PAUSE, true));
    }
}

TEST_F(ProgressTest, AddingLivesOnTheMapFillsUpToFive) {
    struct Case {
        int lives, added;
        int expected;
        bool full;
        double lastTime;  // -1: left as it was
    };
    // Reaching 5 returns true, zeroes the countdown and stores 0 as last_time. A stock of 8 is cut
    // to 5 even though lives are being added. Below 5, as in 2 + 1 = 3, the running interval goes
    // on untouched.
    for (const Case& k : {Case{4, 1, 5, true, 0}, Case{2, 1, 3, false, -1}, Case{2, 5, 5, true, 0},
                          Case{8, 1, 5, true, 0}}) {
        fresh();
        countLife = k.lives;
        store()->setDoubleForKey(keys::LAST_TIME, NOW - 10);
        int seconds = 500;
        EXPECT_EQ(addLifeOnMap(k.added, seconds), k.full);
        EXPECT_EQ(countLife, k.expected);
        EXPECT_EQ(storedLife(), k.expected);
        EXPECT_EQ(seconds, k.full ? 0 : 500);
        EXPECT_DOUBLE_EQ(lastTime(), k.lastTime < 0 ? NOW - 10 : k.lastTime) << k.lives << "+" << k.added;
    }
}

TEST_F(ProgressTest, SpendingALifeFromTheMapStartsTheIntervalOnlyFromAFullStock) {
    struct Case {
        int lives;
        int expected;
        bool startsInterval;
    };
    // Only a stock of exactly 5 starts an interval: 7 lives drop to 6 and last_time stays absent.
    // With 0 lives nothing is taken, but the 0 is still stored.
    for (const Case& k : {Case{5, 4, true}, Case{3, 2, false}, Case{0, 0, false}, Case{7, 6, false}}) {
        fresh();
        countLife = k.lives;
        // Any value other than -1 will do; it shows that spending a life resets the global.
        currentLevelSuccess = 9;
        spendLifeOnMap();
        EXPECT_EQ(countLife, k.expected);
        EXPECT_EQ(storedLife(), k.expected);
        EXPECT_DOUBLE_EQ(lastTime(), k.startsInterval ? NOW : -1) << k.lives;
        EXPECT_EQ(currentLevelSuccess, -1);
    }
}

TEST_F(ProgressTest, TheLevelScenesOwnLivesUseTheCeilingOfTen) {
    // Purchase.
    struct Buy {
        int lives, expected;
        bool clearsLastTime;
    };
    // A purchase adds 5 and stops at 10, so 7 gives 10, not 12. last_time is cleared to 0 only
    // when the ceiling is reached; at 2 + 5 = 7 the running interval is kept.
    for (const Buy& k : {Buy{7, 10, true}, Buy{2, 7, false}, Buy{5, 10, true}, Buy{10, 10, true}}) {
        fresh();
        countLife = k.lives;
        store()->setDoubleForKey(keys::LAST_TIME, NOW - 10);
        purchaseLivesInLevel();
        EXPECT_EQ(countLife, k.expected);
        EXPECT_EQ(storedLife(), k.expected);
        EXPECT_DOUBLE_EQ(lastTime(), k.clearsLastTime ? 0 : NOW - 10) << k.lives;
    }
    // The same purchase on the map gives 5.
    fresh();
    countLife = 2;
    int seconds = 100;
    addLifeOnMap(LIVES_PER_PURCHASE, seconds);
    EXPECT_EQ(countLife, 5);

    // Spending (retry, next level): 10 is the full stock here, 5 is not.
    struct Spend {
        int lives;
        bool spent;
        int expected;
        bool startsInterval;
    };
    // With 0 lives the call returns false and writes nothing, so the stored life stays absent,
    // unlike spendLifeOnMap, which stores the 0.
    for (const Spend& k : {Spend{5, true, 4, false}, Spend{10, true, 9, true}, Spend{1, true, 0, false},
                           Spend{0, false, 0, false}}) {
        fresh();
        countLife = k.lives;
        EXPECT_EQ(spendLifeInLevel(), k.spent);
        EXPECT_EQ(countLife, k.expected);
        EXPECT_EQ(storedLife(), k.spent ? k.expected : -1);
        EXPECT_DOUBLE_EQ(lastTime(), k.startsInterval ? NOW : -1) << k.lives;
    }

    // Refund on a win.
    for (int lives : {4, 9, 10}) {
        fresh();
        countLife = lives;
        refundLifeOnWin();
        // A refund at 10 adds nothing, yet the stock is still written to the store.
        EXPECT_EQ(countLife, lives == 10 ? 10 : lives + 1);
        EXPECT_EQ(storedLife(), countLife);
    }
}

TEST_F(ProgressTest, TheRecountAfterALostLevelCreditsUpToTenAndDropsThePartInterval) {
    struct Case {
        int lives;
        std::optional<double> awayFor;
        int expected;
    };
    // 1000 s earn one life, and the 100 s left over are lost because last_time moves to NOW, where
    // the map would keep NOW - 100. 9 lives plus three intervals stop at 10. An absent or future
    // instant earns nothing and costs nothing.
    for (const Case& k : {Case{0, 36000, 10}, Case{2, 1000, 3}, Case{3, {}, 3}, Case{4, -900, 4},
                          Case{9, 2700, 10}}) {
        fresh();
        countLife = k.lives;
        if (k.awayFor) store()->setDoubleForKey(keys::LAST_TIME, NOW - *k.awayFor);
        recountLives();
        EXPECT_EQ(countLife, k.expected);
        EXPECT_DOUBLE_EQ(lastTime(), NOW);
        EXPECT_EQ(storedLife(), -1) << "the retry writes it";
    }
    // A retry refused for want of lives asks the map for the lives popup.
    requestLivesPopup();
    EXPECT_TRUE(store()->getBoolForKey(keys::NO_LIFE, false));
}

TEST_F(ProgressTest, ABrokenStoredInstantEarnsNothingAndNeverSpins) {
    struct Case {
        double last;
    };
    // NaN fails every ordered comparison, and converting 1e300 to an integer is undefined in C++.
    // At that size adding 900 to a double doesn't change it, so a loop stepping by intervals would
    // never end. Only ranges are checked, since -1e300 lies far in the past and may earn up to the
    // cap.
    for (const Case& k : {Case{std::nan("")}, Case{1e300}, Case{-1e300}, Case{NOW + 1e9}}) {
        EXPECT_GE(livesEarned(k.last, NOW, 5), 0);
        EXPECT_LE(livesEarned(k.last, NOW, 5), 5);
        fresh();
        store()->setIntegerForKey(keys::LIFE, 1);
        store()->setDoubleForKey(keys::LAST_TIME, k.last);
        MapLivesCredit credit = creditLivesOnMapStart();
        int seconds = startMapCountdown(credit);
        EXPECT_GE(seconds, 0);
        EXPECT_LE(seconds, 900);
    }
}

TEST_F(ProgressTest, SavingAWinOnlyMovesTheRecordForward) {
    struct Case {
        const char* what;
        int state, rank, high, nextState;  // stored before; -1: absent
        int stars, score;
        bool post;
        int wantRank, wantHigh, wantNext;
        bool posts;
    };
    // Rank and high score each keep the larger value. A win sets the level's own state to 0 and
    // the next level's to 1, unless that one is already 0. A post needs both the post argument and
    // a score strictly above the stored one, so 500 against 500 posts nothing.
    const Case cases[] = {
        {"first win", -1, -1, -1, -1, 2, 500, true, 2, 500, 1, true},
        {"lower score", 1, 3, 900, -1, 1, 500, true, 3, 900, 1, false},
        {"equal score is not re-posted", 0, 2, 500, 1, 2, 500, true, 2, 500, 1, false},
        {"better, next already completed", 0, 1, 100, 0, 3, 700, true, 3, 700, 0, true},
        {"restored from the server", 1, 0, 0, 2, 3, 800, false, 3, 800, 1, false},
    };
    for (const Case& k : cases) {
        fresh();
        posted.clear();
        auto put = [&](const char* key, int level, int v) {
            // A value of -1 is not written, so the key stays absent as it would be before a first
            // win.
            if (v >= 0) store()->setIntegerForKey(keys::levelKey(key, level), v);
        };
        put(keys::STATE, 4, k.state);
        put(keys::RANK, 4, k.rank);
        put(keys::HIGHSCORE, 4, k.high);
        put(keys::STATE, 5, k.nextState);
        saveMap(4, k.stars, k.score, k.post);
        LevelProgress p = readProgress(4);
        EXPECT_EQ(p.state, 0) << k.what;
        EXPECT_EQ(p.rank, k.wantRank) << k.what;
        EXPECT_EQ(p.highscore, k.wantHigh) << k.what;
        EXPECT_EQ(readProgress(5).state, k.wantNext) << k.what;
        EXPECT_EQ(posted.size(), k.posts ? 1u : 0u) << k.what;
        // A failed EXPECT_EQ on the size doesn't stop the test, so the empty check guards the
        // index.
        if (k.posts && !posted.empty()) {
            EXPECT_EQ(posted[0], std::make_pair(4, k.score));
        }
    }
}

TEST_F(ProgressTest, AWonLevelStoresItsLifeAndRecordTogetherBeforeThePost) {
    const std::string file = dir + "store.sqlite";
    std::optional<long long> lifeAtPost, rankAtPost;
    // Static, so that the poster lambda below can call it without capturing anything. It holds
    // references to this test's locals and is therefore emptied at the end.
    static std::function<void()> atPost;
    int posts = 0;
    atPost = [&] {
        // Only the first post takes the readings, so a later one could not overwrite them; the
        // count is checked separately.
        if (posts++) return;
        // Asked by file path and not through store(), because the point is what has been committed
        // at the moment of the post.
        lifeAtPost = testing_io::committedValue(file, keys::LIFE);
        rankAtPost = testing_io::committedValue(file, keys::levelKey(keys::RANK, 6));
    };
    setScorePoster([](int, int) { atPost(); });
    countLife = 3;
    // The win gives back a life, 3 + 1 = 4, and writes the record for level 6. Both must be
    // committed before the poster runs.
    saveWin(6, 2, 1200, true);
    EXPECT_EQ(countLife, 4);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(lifeAtPost, 4) << "the life given back is on disk when the score is posted";
    EXPECT_EQ(rankAtPost, 2);
    EXPECT_EQ(readProgress(6).highscore, 1200);
    EXPECT_EQ(readProgress(7).state, 1);

    // A plain record of a win leaves the lives alone.
    fresh();
    countLife = 3;
    saveMap(6, 2, 1200, false);
    EXPECT_EQ(countLife, 3);
    EXPECT_EQ(storedLife(), -1);
    atPost = nullptr;
}

TEST_F(ProgressTest, HomeAndLevelStartClearBothFlags) {
    store()->setBoolForKey(keys::ON_PAUSE, true);
    store()->setBoolForKey(keys::NO_LIFE, true);
    clearLivesFlags();
    EXPECT_FALSE(store()->getBoolForKey(keys::ON_PAUSE, true));
    EXPECT_FALSE(store()->getBoolForKey(keys::NO_LIFE, true));
    // Going to the background stamps last_time with the clock; the store held none before, so the
    // NOW read back comes from this call.
    livesEnterBackground();
    EXPECT_DOUBLE_EQ(lastTime(), NOW);
}

}  // namespace
