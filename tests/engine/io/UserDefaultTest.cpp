/*
 * Checks a persistent key-value store, kept in an SQLite file, from two sides: through its own
 * getters and through separate connections that see only what has been committed. The fixture can
 * reopen the store on the same file, which stands for a restart of the program. Later tests give
 * it damaged files and things that are no store at all, nest transactions, hold locks from another
 * connection, and kill a child process in the middle of a transaction. One test puts a counting
 * layer under SQLite to see how often the disk is really asked to write or sync. Since the store
 * is a singleton, tests destroy it before they prepare a file or fork.
 */
#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "StoreOnDisk.h"
#include "TempDir.h"

using engine::UserDefault;
using testing_io::LogCapture;
using testing_io::readFile;
using testing_io::TempDir;
using testing_io::writeFile;

namespace {

// The posted-score flag key of the game ends in two "ß" (UTF-8 C3 9F C3 9F).
const std::string kSharpKey = "level12PostedScore\xC3\x9F\xC3\x9F";

// Each test gets an open, empty store in its own directory. Tests that need another file, or no
// open store, destroy the instance themselves and assign `store` again.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override { reopen(); }
    void TearDown() override { UserDefault::destroyInstance(); }

    // A new instance on the same file, as after a restart.
    UserDefault* reopen() {
        UserDefault::destroyInstance();
        store = UserDefault::getInstance();
        // An expectation and not an assertion, because `ASSERT_TRUE` needs a function that returns
        // void and this one returns the store.
        EXPECT_TRUE(store->setStoreFile(file));
        return store;
    }

    TempDir dir;
    // Initialized from `dir`, so it has to stay declared after it.
    std::string file = dir / "UserDefault.sqlite";
    UserDefault* store = nullptr;
};

// Writes one value of each type, including negative, quoted and non-ASCII ones, and reads them
// back through a new instance. The defaults passed to most getters differ from the stored values,
// so a lost key cannot pass for a kept one.
TEST_F(UserDefaultTest, ValuesSurviveReopenWithTheirTypes) {
    store->setBoolForKey("sound_bg", false);
    store->setIntegerForKey("life", 5);
    store->setIntegerForKey("state1", -7);
    // The fraction .25 is exact in binary, so the comparison after the reopen does not depend on
    // rounding.
    store->setDoubleForKey("last_time", 1700000000.25);
    store->setStringForKey("name", "Zoë \"Q\"");
    store->setStringForKey("friend_fb", "{\"data\":[{\"fb_id\":\"1001\",\"currlevel\":12}]}");
    store->setBoolForKey(kSharpKey, true);
    store->setIntegerForKey("life", 3);  // overwrite

    reopen();
    EXPECT_FALSE(store->getBoolForKey("sound_bg", true));
    EXPECT_EQ(store->getIntegerForKey("life", 5), 3);
    EXPECT_EQ(store->getIntegerForKey("state1", 2), -7);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("last_time"), 1700000000.25);
    EXPECT_EQ(store->getStringForKey("name", "Player"), "Zoë \"Q\"");
    EXPECT_EQ(store->getStringForKey("friend_fb"), "{\"data\":[{\"fb_id\":\"1001\",\"currlevel\":12}]}");
    EXPECT_TRUE(store->getBoolForKey(kSharpKey));
    EXPECT_FALSE(store->getBoolForKey("level12PostedScore")) << "the key without the two ß is another key";
}

// The same missing key is asked for with and without a default, which shows the built-in
// fallbacks: false, 0 and the empty string.
TEST_F(UserDefaultTest, MissingKeysGiveTheCallersDefault) {
    EXPECT_TRUE(store->getBoolForKey("sound_effect", true));
    EXPECT_FALSE(store->getBoolForKey("sound_effect"));
    EXPECT_EQ(store->getIntegerForKey("item_bua", 1), 1);
    EXPECT_EQ(store->getIntegerForKey("item_bua"), 0);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("last_time_loadFB", 4.5), 4.5);
    EXPECT_EQ(store->getStringForKey("name", "Player"), "Player");
    EXPECT_EQ(store->getStringForKey("gameId"), "");
}

// The value keeps the type it was written with, and the getter converts. Numbers convert among
// each other and to text; text converts only where it can be read as the wanted type, otherwise
// the caller's default is returned.
TEST_F(UserDefaultTest, ReadingAsAnotherTypeConverts) {
    store->setIntegerForKey("int", 42);
    store->setDoubleForKey("real", -2.75);
    store->setBoolForKey("flag", true);
    store->setStringForKey("numeric", "17");
    store->setStringForKey("word", "hello");
    store->setStringForKey("truth", "true");
    store->setStringForKey("empty", "");

    EXPECT_DOUBLE_EQ(store->getDoubleForKey("int"), 42.0);
    EXPECT_EQ(store->getStringForKey("int"), "42");
    EXPECT_TRUE(store->getBoolForKey("int"));
    // The fraction is cut off toward zero: -2.75 gives -2, where rounding would give -3.
    EXPECT_EQ(store->getIntegerForKey("real"), -2);
    EXPECT_EQ(store->getStringForKey("real"), "-2.75");
    EXPECT_EQ(store->getIntegerForKey("flag"), 1);
    EXPECT_EQ(store->getIntegerForKey("numeric", 9), 17);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("numeric"), 17.0);
    // "hello" is no number, so the answer is the caller's 9 and not the 0 that a plain SQL cast
    // would give.
    EXPECT_EQ(store->getIntegerForKey("word", 9), 9);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("word", 0.5), 0.5);
    EXPECT_TRUE(store->getBoolForKey("truth"));
    // Empty text counts as unreadable for both types: the default true and the default 3 come
    // back, not false and 0.
    EXPECT_TRUE(store->getBoolForKey("empty", true));
    EXPECT_EQ(store->getIntegerForKey("empty", 3), 3);
}

TEST_F(UserDefaultTest, EachWriteIsCommittedWhenItReturns) {
    store->setIntegerForKey("highscore3", 1200);
    // A second connection sees the value while the store is still open: nothing waits in
    // an open transaction or a buffer.
    sqlite3* other = nullptr;
    // Read-only, so this connection cannot change the file it is checking.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM data WHERE key = 'highscore3'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1200);
    sqlite3_finalize(st);
    sqlite3_close(other);
}

TEST_F(UserDefaultTest, KeysAndValuesNeverBecomeSql) {
    // Pasted into a statement, this text would close the quoted literal and drop the table. As
    // both key and value it must come back unchanged, and the other key must still be there after
    // a reopen.
    const std::string evil = "x'); DROP TABLE data; --";
    store->setStringForKey(evil, evil);
    store->setIntegerForKey("life", 4);
    reopen();
    EXPECT_EQ(store->getStringForKey(evil), evil);
    EXPECT_EQ(store->getIntegerForKey("life"), 4);
}

// A way to put a damaged file at the given path. The store must not have that path open when
// `make` is called.
struct BadStoreCase {
    const char* name;
    void (*make)(const std::string& path);
};

// Fills the file with one repeated letter, so it does not begin with the header that SQLite looks
// for.
void garbage(const std::string& path) { writeFile(path, std::string(4096, 'G')); }

// Makes a healthy SQLite file that does have a table named `data`, but with other columns. Looking
// for the table name alone would take it for a store.
void foreignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE data(a, b, c); INSERT INTO data VALUES(1, 2, 3);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Builds a real store first, so the damage lies behind a valid header. The 200 values of 100
// characters need more than 20,000 bytes, far beyond the 4196 that are kept.
void truncatedStore(const std::string& path) {
    UserDefault::destroyInstance();
    UserDefault::getInstance()->setStoreFile(path);
    for (int i = 0; i < 200; ++i) {
        UserDefault::getInstance()->setStringForKey(std::string("k").append(std::to_string(i)), std::string(100, 'v'));
    }
    // The store must be closed before the cut: when the last connection closes, SQLite moves the
    // log's contents into the main file, so the rows are there to be cut off.
    UserDefault::destroyInstance();
    std::filesystem::resize_file(path, 4096 + 100);  // header intact, later pages cut
}

// Adds a parameter to the existing fixture; `TestWithParam` would bring in a second `Test` base
// class.
class BadStoreTest : public UserDefaultTest, public ::testing::WithParamInterface<BadStoreCase> {};

TEST_P(BadStoreTest, IsMovedAsideAndAFreshStoreTakesOver) {
    // Setup has already made a valid store at this path. It is closed and removed first, so that
    // `make` starts from nothing and the old connection cannot touch the new file.
    UserDefault::destroyInstance();
    std::filesystem::remove(file);
    GetParam().make(file);
    std::string badBytes = readFile(file);

    LogCapture log;  // a quiet log, as in the simulator without --verbose
    store = UserDefault::getInstance();
    ::testing::internal::CaptureStderr();
    // True despite the damage, because a new, usable store is open at the path when the call
    // returns.
    EXPECT_TRUE(store->setStoreFile(file));
    std::string stderrText = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines[0].find(file), std::string::npos) << log.lines[0];
    EXPECT_NE(stderrText.find("warning: UserDefault: store \"" + file + "\" is damaged"), std::string::npos)
        << "the player must learn that progress starts over: " << stderrText;
    // Compared inside `EXPECT_TRUE` so that a failure does not print thousands of raw bytes.
    EXPECT_TRUE(readFile(file + ".corrupt") == badBytes) << "the bad file is kept as it was";

    EXPECT_EQ(store->getIntegerForKey("life", 5), 5);
    // `k1` was among the rows of the truncated store; the fresh one must start empty and not with
    // salvaged rows.
    EXPECT_EQ(store->getStringForKey("k1", "none"), "none");
    store->setIntegerForKey("life", 2);
    reopen();
    EXPECT_EQ(store->getIntegerForKey("life", 5), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadStoreTest,
                         ::testing::Values(BadStoreCase{"garbage", garbage},
                                           BadStoreCase{"truncated", truncatedStore}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parent of the wanted path is a regular file, so no database can be created below it. The
// store must stay usable all the same, answering with defaults.
TEST_F(UserDefaultTest, StoreThatCannotBeCreatedGivesDefaultsWithoutCrashing) {
    writeFile(dir / "blocker", "a file where a directory should be");
    UserDefault::destroyInstance();
    LogCapture log;
    store = UserDefault::getInstance();
    EXPECT_FALSE(store->setStoreFile(dir / "blocker/UserDefault.sqlite"));
    EXPECT_FALSE(log.lines.empty());
    store->setIntegerForKey("life", 1);
    // The write of 1 had nowhere to go and must not linger in memory either: the answer is the
    // default 5.
    EXPECT_EQ(store->getIntegerForKey("life", 5), 5);
    EXPECT_FALSE(std::filesystem::exists(dir / "blocker.corrupt")) << "nothing to move aside";
}

// What sits at the path is not ours to rename: the store refuses it, leaves it exactly as
// it was, says so on standard error, and the game runs on defaults.
struct RefusedCase {
    const char* name;
    // Makes the thing at `path`; returns what the message must say it is.
    std::string (*make)(const std::string& path, const TempDir& dir);
};

RefusedCase refusedCases[] = {
    {"directory",
     [](const std::string& path, const TempDir&) {
         std::filesystem::create_directories(path);
         // Gives the directory some content, which the end of the test reads to see that it was
         // left alone.
         writeFile(path + "/keep.txt", "kept");
         return std::string("it is a directory");
     }},
    {"link_to_a_directory",
     [](const std::string& path, const TempDir& dir) {
         std::filesystem::create_directories(dir / "real");
         std::filesystem::create_directory_symlink(dir / "real", path);
         return std::string("it is a directory");
     }},
    {"device",
     [](const std::string& path, const TempDir&) {
         // The path itself is a link and its target a device, so the message must be about the
         // target while the link stays in place.
         std::filesystem::create_symlink("/dev/null", path);
         return std::string("it is a device");
     }},
    {"pipe",
     [](const std::string& path, const TempDir&) {
         // Opening a pipe can block until the other end is opened, so a store that opened the path
         // before looking at what it is could hang here.
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return std::string("it is a pipe");
     }},
    {"foreign_schema",
     [](const std::string& path, const TempDir&) {
         foreignDatabase(path);
         return std::string("a database of another shape");
     }},
};

// Runs all the cases with the same checks: the call fails, the warning on standard error names the
// path and the reason, the store answers with defaults, and the thing at the path keeps its type
// and, where it can be compared, its content.
TEST_F(UserDefaultTest, WhatIsNotAStoreFileIsRefusedAndLeftAlone) {
    for (const RefusedCase& c : refusedCases) {
        SCOPED_TRACE(c.name);
        UserDefault::destroyInstance();
        std::string path = dir / (std::string(c.name) + ".sqlite");
        std::string says = c.make(path, dir);
        // `symlink_status` looks at the link and not at its target, so replacing a link by a file
        // would be noticed.
        auto before = std::filesystem::symlink_status(path).type();
        // Only regular files are read, because reading the pipe would block. The foreign database
        // is the case that gives bytes to compare afterwards.
        std::string bytes = std::filesystem::is_regular_file(path) ? readFile(path) : "";

        LogCapture log;
        store = UserDefault::getInstance();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(store->setStoreFile(path));
        std::string stderrText = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(stderrText.find("warning: UserDefault: cannot open store \"" + path + "\""), std::string::npos)
            << stderrText;
        EXPECT_NE(stderrText.find(says), std::string::npos) << stderrText;

        store->setIntegerForKey("life", 1);
        EXPECT_EQ(store->getIntegerForKey("life", 5), 5);
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before) << "not renamed, not replaced";
        // Asked through `symlink_status`, so a link renamed to this name would count even if its
        // target did not exist.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".corrupt")));
        if (!bytes.empty()) {
            EXPECT_TRUE(readFile(path) == bytes) << "not written to";
        }
    }
    EXPECT_EQ(readFile(dir / "directory.sqlite/keep.txt"), "kept");
}

// Reads the store as another program would, while this one may still have it open.
// -1 when the key has no committed row.
int committedValue(const std::string& file, const std::string& key) {
    // The narrowing is harmless for the small numbers these tests store. As -1 stands for "no
    // row", it cannot be used as a stored value in a test that calls this.
    return static_cast<int>(testing_io::committedValue(file, key).value_or(-1));
}

// Goes through the ways a transaction can end: explicit commit, rollback, end of scope, and
// nesting. After most steps a second connection tells what has reached the file, as the store
// itself would also show its uncommitted writes.
TEST_F(UserDefaultTest, ATransactionIsOnDiskWholeAtCommitOrNotAtAll) {
    store->setIntegerForKey("score", 1);
    {
        UserDefault::Transaction tx(*store);
        store->setIntegerForKey("score", 900);
        store->setIntegerForKey("stars", 3);
        EXPECT_EQ(store->getIntegerForKey("score"), 900) << "the writer reads its own writes";
        EXPECT_EQ(committedValue(file, "score"), 1) << "nobody else sees half a win";
        EXPECT_EQ(committedValue(file, "stars"), -1);
        EXPECT_TRUE(tx.commit());
        // After the first commit the object has nothing left to finish, so a second call returns
        // false and the end of the scope has no effect.
        EXPECT_FALSE(tx.commit()) << "committed once";
    }
    EXPECT_EQ(committedValue(file, "score"), 900);
    EXPECT_EQ(committedValue(file, "stars"), 3);

    {
        UserDefault::Transaction tx(*store);
        store->setIntegerForKey("score", 5);
        EXPECT_TRUE(tx.rollback());
    }
    // The 5 was visible inside the transaction; after the rollback the store must answer with the
    // 900 committed earlier.
    EXPECT_EQ(store->getIntegerForKey("score"), 900);

    {
        UserDefault::Transaction tx(*store);
        store->setIntegerForKey("level", 13);
    }  // the end of the scope commits
    EXPECT_EQ(committedValue(file, "level"), 13);
    EXPECT_FALSE(store->inTransaction());

    // Nested: only the outermost commit writes, and its rollback takes the inner writes too.
    ASSERT_TRUE(store->beginTransaction());
    store->setIntegerForKey("a", 1);
    ASSERT_TRUE(store->beginTransaction());
    store->setIntegerForKey("b", 2);
    EXPECT_TRUE(store->commitTransaction());
    // The inner commit succeeded, yet it only closed its own level: for other connections `b` does
    // not exist until the outer level commits, which never happens here.
    EXPECT_EQ(committedValue(file, "b"), -1);
    EXPECT_TRUE(store->rollbackTransaction());
    EXPECT_EQ(store->getIntegerForKey("a", -1), -1);
    EXPECT_EQ(store->getIntegerForKey("b", -1), -1);

    LogCapture log;
    // With no transaction open both calls fail, each with one log line, and must leave the nesting
    // level at zero; otherwise the single write below would wait for a commit that never comes.
    EXPECT_FALSE(store->commitTransaction());
    EXPECT_FALSE(store->rollbackTransaction());
    EXPECT_EQ(log.lines.size(), 2u);
    store->setIntegerForKey("after", 4);
    EXPECT_EQ(committedValue(file, "after"), 4) << "single writes commit again";
}

// Every row of the file as another program reads it: key -> value as text, "<null>" for NULL.
std::map<std::string, std::string> fileRows(const std::string& file) {
    std::map<std::string, std::string> rows;
    sqlite3* other = nullptr;
    if (sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(other, "SELECT key, value FROM data", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                // SQLite returns a null pointer for a NULL value, from which no string may be
                // built, so such a value gets a visible marker instead.
                const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = v ? v : "<null>";
            }
        }
        sqlite3_finalize(st);
    }
    // Called even when opening failed, since SQLite usually hands out a handle in that case too,
    // and it has to be closed.
    sqlite3_close(other);
    return rows;
}

// Reads are answered from memory: whatever happens to the writes (committed, rolled back at
// any depth, refused by a lock), what the store answers must be what the file holds.
TEST_F(UserDefaultTest, ReadsAgreeWithTheFileWhateverBecomesOfTheWrites) {
    // All keys that the steps touch, among them `stars`, `level` and `b`, which are written only
    // in parts that get rolled back and so must be absent on both sides.
    const std::vector<std::string> keys = {"life", "name", "stars", "score", "level", "ratio", "a", "b"};
    auto agree = [&](const char* after) {
        SCOPED_TRACE(after);
        ASSERT_FALSE(store->inTransaction());
        std::map<std::string, std::string> onDisk = fileRows(file);
        for (const std::string& k : keys) {
            auto it = onDisk.find(k);
            EXPECT_EQ(store->getStringForKey(k, "<none>"), it == onDisk.end() ? "<none>" : it->second) << k;
        }
    };
    struct Step {
        const char* name;
        void (*run)(UserDefault*);
    };
    // The steps build on each other. `life` goes 5, 4, then 3; `score` becomes 900 and survives
    // the attempt to set it to 5; `name` stays "Zoë" after the rolled-back empty text; `a` ends as
    // 1. The checks at the end of the test rely on this order.
    const Step steps[] = {
        {"single writes",
         [](UserDefault* s) {
             s->setIntegerForKey("life", 5);
             s->setStringForKey("name", "Zoë");
             s->setDoubleForKey("ratio", 2.5);
             s->setIntegerForKey("life", 4);
         }},
        {"a committed transaction",
         [](UserDefault* s) {
             UserDefault::Transaction tx(*s);
             s->setIntegerForKey("score", 900);
             s->setIntegerForKey("life", 3);
         }},
        {"a rolled back transaction",
         [](UserDefault* s) {
             UserDefault::Transaction tx(*s);
             s->setIntegerForKey("score", 5);
             s->setIntegerForKey("stars", 3);
             s->setStringForKey("name", "");
             EXPECT_EQ(s->getIntegerForKey("stars"), 3) << "the writer reads its own writes";
             tx.rollback();
         }},
        {"an inner rollback inside an outer commit",
         [](UserDefault* s) {
             UserDefault::Transaction outer(*s);
             s->setIntegerForKey("a", 1);
             {
                 UserDefault::Transaction inner(*s);
                 s->setIntegerForKey("b", 2);
                 // Overwrites a value that the outer transaction has set but not yet committed.
                 // The inner rollback must bring back that 1, not remove the key.
                 s->setIntegerForKey("a", 7);
                 inner.rollback();
             }
             EXPECT_EQ(s->getIntegerForKey("a"), 1);
             EXPECT_EQ(s->getIntegerForKey("b", -1), -1);
         }},
        {"an inner commit inside an outer rollback",
         [](UserDefault* s) {
             UserDefault::Transaction outer(*s);
             s->setIntegerForKey("level", 13);
             {
                 UserDefault::Transaction inner(*s);
                 s->setIntegerForKey("b", 2);
             }
             // The inner scope has already ended with a commit, so this has to undo writes of a
             // level that counted as finished.
             outer.rollback();
         }},
    };
    for (const Step& step : steps) {
        step.run(store);
        agree(step.name);
    }

    // A write another program's lock refuses (after the store's wait) is not held either.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Takes the write lock at once, before anything is written, so the store's next write is
    // refused.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        store->setIntegerForKey("life", 1);
        EXPECT_FALSE(log.lines.empty());
    }
    // The lock is given up before the comparison, and the value must still be 3: the refused 1 may
    // have been logged, but must not be kept and written later.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    agree("a write refused by a lock");
    EXPECT_EQ(store->getIntegerForKey("life"), 3);

    std::map<std::string, std::string> before = fileRows(file);
    reopen();
    agree("a reopen");
    EXPECT_EQ(fileRows(file), before);
    EXPECT_EQ(store->getStringForKey("name"), "Zoë");
    EXPECT_EQ(store->getIntegerForKey("score"), 900);
    EXPECT_EQ(store->getIntegerForKey("a"), 1);
    EXPECT_EQ(store->getIntegerForKey("level", -1), -1);
}

// Counts what the store asks of the disk: forced syncs, writes, and rollback journals
// opened. Installed as SQLite's default file layer for its lifetime; every file it opens
// is the real one, only its sync and write calls pass through the counters.
class DiskCounter {
public:
    // Starts from a copy of the default layer, so all calls except `open` stay the real ones.
    // Registering it with 1 makes it the default, which connections opened from now on will use.
    DiskCounter() {
        real_ = sqlite3_vfs_find(nullptr);
        shim_ = *real_;
        shim_.zName = "pq-disk-counter";
        shim_.pAppData = this;
        shim_.xOpen = open;
        // The sync and write hooks receive only a file, with no way back to this object, so they
        // find it through this static pointer. Hence one counter at a time.
        self() = this;
        sqlite3_vfs_register(&shim_, 1);
    }
    // Files opened through the counter point to method tables inside this object, so their
    // connections must be closed before it is destroyed.
    ~DiskCounter() {
        sqlite3_vfs_unregister(&shim_);
        sqlite3_vfs_register(real_, 1);
        self() = nullptr;
    }
    // SQLite holds the address of `shim_`, and open files hold addresses in `methods_`; a copy
    // would have neither registered nor used members.
    DiskCounter(const DiskCounter&) = delete;
    DiskCounter& operator=(const DiskCounter&) = delete;

    int syncs = 0;
    int writes = 0;
    int rollbackJournals = 0;
    void reset() { syncs = writes = rollbackJournals = 0; }

private:
    static DiskCounter*& self() {
        static DiskCounter* current = nullptr;
        return current;
    }
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* me = static_cast<DiskCounter*>(vfs->pAppData);
        // Passes `real_` and not `vfs`, because in the shim `pAppData` has been replaced by this
        // object and the real function must see its own data.
        int rc = me->real_->xOpen(me->real_, name, file, flags, outFlags);
        // Without a method table the file was not opened, and there is nothing to wrap.
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        if (flags & SQLITE_OPEN_MAIN_JOURNAL) ++me->rollbackJournals;
        // Each kind of file (database, log) may come with its own method table.
        for (Methods& m : me->methods_) {
            // Takes the first free slot for a table not seen before. If the database file fills
            // slot 0 and the log brings another table, that goes to slot 1, and a later database
            // file finds slot 0 again. Were all four slots taken by other tables, the file would
            // work but go uncounted.
            if (!m.real) {
                m.real = file->pMethods;
                m.counted = *file->pMethods;
                m.counted.xSync = sync;
                m.counted.xWrite = write;
            }
            if (m.real == file->pMethods) {
                // From here on SQLite calls the hooks for this file; the other entries of the
                // copied table still lead straight to the real functions.
                file->pMethods = &m.counted;
                break;
            }
        }
        return rc;
    }
    // Finds the original table from the address of the replaced one. That address is the only link
    // between the two, so `methods_` must not move while files are open.
    static const sqlite3_io_methods* realOf(sqlite3_file* file) {
        for (const Methods& m : self()->methods_)
            if (file->pMethods == &m.counted) return m.real;
        return nullptr;
    }
    static int sync(sqlite3_file* file, int flags) {
        // Counted before the real call, so an attempt that fails counts as well.
        ++self()->syncs;
        return realOf(file)->xSync(file, flags);
    }
    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        ++self()->writes;
        return realOf(file)->xWrite(file, data, amount, offset);
    }

    // A real method table and its counting copy; a null `real` marks a free slot.
    struct Methods {
        const sqlite3_io_methods* real = nullptr;
        sqlite3_io_methods counted{};
    };
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs shim_{};
    Methods methods_[4];
};

// The durability rule: commits go to a write-ahead log that is synced at checkpoints, not
// at each commit; they survive a kill (the kill tests) but not necessarily a power cut.
TEST_F(UserDefaultTest, CommitsGoToTheLogWithoutAForcedSyncEach) {
    // The store from setup is closed before the counter exists, so none of its work is counted and
    // none of its files goes around the hooks.
    UserDefault::destroyInstance();
    std::string fresh = dir / "fresh.sqlite";
    {
        DiskCounter disk;
        store = UserDefault::getInstance();
        ASSERT_TRUE(store->setStoreFile(fresh));
        EXPECT_EQ(disk.syncs, 0) << "creating a store has nothing to make durable yet";
        UserDefault::Durability d = store->durability();
        EXPECT_EQ(d.journalMode, "wal");
        EXPECT_EQ(d.synchronous, 1) << "synchronous=NORMAL";

        store->setIntegerForKey("life", 4);
        EXPECT_EQ(disk.syncs, 0) << "the new log's header went out with the empty table";
        EXPECT_EQ(disk.rollbackJournals, 0) << "a fresh store never writes through a rollback journal";
        // Leaves out the work of creating the store, so the checks below speak only for the 20
        // single writes and the transaction.
        disk.reset();
        for (int i = 0; i < 20; ++i) store->setIntegerForKey("highscore" + std::to_string(i), i * 100);
        {
            UserDefault::Transaction tx(*store);
            store->setIntegerForKey("stars", 3);
            store->setBoolForKey("sound", true);
        }
        EXPECT_EQ(disk.syncs, 0);
        EXPECT_EQ(disk.rollbackJournals, 0);
        EXPECT_EQ(committedValue(fresh, "highscore19"), 1900) << "each commit is visible when the call returns";

        // Writing what is stored already is skipped: it does not even need the write lock,
        // which another program holds here. A change of value or of type is written.
        {
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(fresh.c_str(), &other), SQLITE_OK);
            // With the write lock held elsewhere, a real write would fail and be logged. An empty
            // log therefore proves that the three equal writes never reached the file.
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            LogCapture log;
            store->setIntegerForKey("life", 4);
            store->setBoolForKey("sound", true);
            store->setIntegerForKey("stars", 3);
            // `front()` is evaluated only when the expectation fails, and then the list is not
            // empty.
            EXPECT_TRUE(log.lines.empty()) << log.lines.front();
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        struct Change {
            const char* what;
            void (*apply)(UserDefault*);
        };
        // The order counts: `stars` goes from the integer 3 to the real 3.0 and then to the text
        // "3". Each step keeps the apparent value and changes only the type, which must still
        // cause a write.
        const Change changes[] = {
            {"another value", [](UserDefault* s) { s->setIntegerForKey("life", 5); }},
            {"a real over an equal integer", [](UserDefault* s) { s->setDoubleForKey("stars", 3.0); }},
            {"text over an equal number", [](UserDefault* s) { s->setStringForKey("stars", "3"); }},
            {"a new key", [](UserDefault* s) { s->setStringForKey("name", ""); }},
        };
        for (const Change& c : changes) {
            SCOPED_TRACE(c.what);
            disk.reset();
            c.apply(store);
            EXPECT_GT(disk.writes, 0);
        }
        store->setDoubleForKey("zero", 0.0);
        // The two zeros compare equal with `==`, so a skip based on that comparison would keep the
        // first. The sign bit tells them apart, and the default 1, being positive, would also
        // expose a missing key.
        store->setDoubleForKey("zero", -0.0);
        EXPECT_TRUE(std::signbit(store->getDoubleForKey("zero", 1))) << "-0.0 is not the 0.0 stored";

        // Reopened, as at the next start: still the log, still no journal.
        UserDefault::destroyInstance();
        // Reset after the old store was closed, so that only what the reopened store does is
        // counted.
        disk.reset();
        store = UserDefault::getInstance();
        ASSERT_TRUE(store->setStoreFile(fresh));
        store->setIntegerForKey("life", 2);
        EXPECT_EQ(disk.rollbackJournals, 0);
        EXPECT_EQ(store->durability().journalMode, "wal");
        // Has to come before the end of this scope, where `disk` goes away together with the
        // method tables that the store's open files use.
        UserDefault::destroyInstance();
    }
    // Opened once more through the ordinary file layer, to see that what was written under the
    // counter is really in the file.
    store = UserDefault::getInstance();
    ASSERT_TRUE(store->setStoreFile(fresh));
    EXPECT_EQ(store->getIntegerForKey("life"), 2);
    EXPECT_EQ(store->getStringForKey("stars"), "3");
    EXPECT_EQ(store->getIntegerForKey("highscore7"), 700);
    EXPECT_EQ(store->getStringForKey("name", "none"), "");
}

// A child process writes inside a transaction and kills itself, once before and once after the
// commit; the parent then opens the file and must find none or all of the four values.
TEST_F(UserDefaultTest, AKillDuringATransactionLeavesNoneOfItsWrites) {
    store->setIntegerForKey("score", 1);
    // An SQLite connection must not be carried across a fork, so the store is closed before the
    // child is created, here and again at the end of each round.
    UserDefault::destroyInstance();
    // The uncommitted round has to run first: it expects the old score 1, which the committed
    // round replaces with 900.
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed, then killed" : "killed before the commit");
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            UserDefault* s = UserDefault::getInstance();
            s->setStoreFile(file);
            s->beginTransaction();
            s->setIntegerForKey("score", 900);
            s->setIntegerForKey("stars", 3);
            s->setIntegerForKey("level", 13);
            s->setStringForKey("map", "won");
            // After this the child ends by SIGKILL, which cannot be caught, so no destructor runs
            // and nothing gets closed or flushed on the way out.
            if (commit) s->commitTransaction();
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Confirms that the child died by a signal and did not exit by itself, which could have
        // closed the store in an orderly way.
        ASSERT_TRUE(WIFSIGNALED(status));
        reopen();
        EXPECT_EQ(store->getIntegerForKey("score"), commit ? 900 : 1);
        // The default -1 differs from the stored 3, so a missing row and a committed one cannot be
        // confused.
        EXPECT_EQ(store->getIntegerForKey("stars", -1), commit ? 3 : -1);
        EXPECT_EQ(store->getIntegerForKey("level", -1), commit ? 13 : -1);
        EXPECT_EQ(store->getStringForKey("map", "none"), commit ? "won" : "none");
        UserDefault::destroyInstance();
    }
}

}  // namespace
