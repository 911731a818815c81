/*
 * Exercises name lookup, reading, writing and path memory of `FileUtils` against real files in a
 * fresh temporary directory. The main fixture restarts the shared instance around each test and
 * lays out two search directories, `a` and `b`, whose contents overlap, so that a result tells
 * which directory answered. Later tests change the files between two lookups, or replace the
 * instance itself, to find out when a remembered path or directory listing may still be used. The
 * parameterized test works on the process environment instead, and has to change it before it asks
 * for a new instance.
 */
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "TempDir.h"

using engine::FileUtils;
using testing_io::LogCapture;
using testing_io::readFile;
using testing_io::TempDir;
using testing_io::writeFile;

namespace {

// Layout shared by the lookup tests: `both.txt` is in both directories with different text,
// `only-b.txt` is only in `b`, and `pic.png` is a file in `b` but a directory in `a`. A test that
// changes this layout changes what the expected paths of its later lines mean.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Search paths and remembered lookups belong to the shared instance, so it is dropped
        // first; otherwise an earlier test's paths, whose directory is already removed, could
        // still be in force.
        FileUtils::destroyInstance();
        fu = FileUtils::getInstance();
        writeFile(dir / "a/both.txt", "from a");
        writeFile(dir / "b/both.txt", "from b");
        writeFile(dir / "b/only-b.txt", "b only");
        writeFile(dir / "b/pic.png", "png bytes");
        std::filesystem::create_directories(dir / "a/pic.png");  // a directory, not a file
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    TempDir dir;
    // Borrowed from the singleton. A test that calls `destroyInstance` must fetch this pointer
    // again before using it.
    FileUtils* fu = nullptr;
};

TEST_F(FileUtilsTest, FirstSearchPathWithTheFileWins) {
    // Given without a trailing slash on purpose: the lookup must still join with "/".
    fu->setSearchPaths({dir / "a", dir / "b"});
    // The getter returns the stored form: a path given as `<dir>/a` comes back as `<dir>/a/`.
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{dir / "a/", dir / "b/"}));
    EXPECT_EQ(fu->fullPathForFilename("both.txt"), dir / "a/both.txt");
    EXPECT_EQ(fu->fullPathForFilename("only-b.txt"), dir / "b/only-b.txt");
    EXPECT_EQ(fu->fullPathForFilename("pic.png"), dir / "b/pic.png") << "a directory must not shadow a file";

    // Setting replaces the list while adding appends to its end, so the order is now b, a, and
    // `both.txt`, which resolved to `a` a moment ago, has to come from `b`.
    fu->setSearchPaths({dir / "b"});
    fu->addSearchPath(dir / "a");
    EXPECT_EQ(fu->fullPathForFilename("both.txt"), dir / "b/both.txt");
    EXPECT_EQ(fu->getStringFromFile("both.txt"), "from b");
}

TEST_F(FileUtilsTest, MissingNamesGiveEmptyPathAndOneLogLine) {
    fu->setSearchPaths({dir / "a", dir / "b"});
    LogCapture log;
    EXPECT_EQ(fu->fullPathForFilename("nowhere.png"), "");
    // Asserted rather than expected, because the next line indexes `lines[0]`.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("nowhere.png"), std::string::npos);

    log.lines.clear();
    EXPECT_FALSE(fu->isFileExist("nowhere.png"));
    EXPECT_TRUE(fu->isFileExist("only-b.txt"));
    EXPECT_TRUE(log.lines.empty()) << "isFileExist is a question, not an error";

    EXPECT_EQ(fu->getStringFromFile("nowhere.png"), "");
    EXPECT_TRUE(fu->getDataFromFile("nowhere.png").empty());
    // The log was empty before these two reads, so a count of 2 means that each failed read logs
    // once, even though it has a lookup inside it.
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(FileUtilsTest, AbsolutePathsBypassTheSearch) {
    fu->setSearchPaths({dir / "b"});
    // `a` is not among the search paths here, so the file can be found only if the absolute path
    // is used as it stands.
    EXPECT_EQ(fu->fullPathForFilename(dir / "a/both.txt"), dir / "a/both.txt");
    EXPECT_EQ(fu->getStringFromFile(dir / "a/both.txt"), "from a");
    EXPECT_FALSE(fu->isFileExist(dir / "a/missing.txt"));
}

TEST_F(FileUtilsTest, DataKeepsEveryByte) {
    // The length is passed explicitly because the bytes contain NULs: built from the bare literal,
    // the string would end after 8 bytes instead of 11. The CR LF pair would show a text-mode
    // conversion, and the bytes above 0x7F a character conversion.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\xff", 11);
    writeFile(dir / "a/raw.bin", bytes);
    fu->setSearchPaths({dir / "a"});
    std::vector<uint8_t> data = fu->getDataFromFile("raw.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(fu->getStringFromFile("raw.bin"), bytes);
}

TEST_F(FileUtilsTest, WriteReplacesTheFileAndLeavesNoTemporaries) {
    std::string target = dir / "out/state.json";
    // The parent must exist beforehand: `writeStringToFile` is not expected to create it, as the
    // failed write in the next test shows.
    std::filesystem::create_directories(dir / "out");
    ASSERT_TRUE(fu->writeStringToFile("first", target));
    ASSERT_TRUE(fu->writeStringToFile("second, longer", target));
    EXPECT_EQ(readFile(target), "second, longer");
    // The iterator skips "." and "..", so a count of 1 means that `state.json` stands alone after
    // two writes, with no helper file left beside it.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir / "out")) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(FileUtilsTest, FailedWriteReportsFalseAndKeepsNothingBehind) {
    LogCapture log;
    EXPECT_FALSE(fu->writeStringToFile("x", dir / "no-such-dir/file.txt"));
    EXPECT_EQ(log.lines.size(), 1u);
    // A failed write must not create the missing parent directory on the way.
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-dir"));
}

// Every change that can alter what a name resolves to must make the next lookup search
// again: the name sits in b/ and is remembered there, then a file of that name appears in
// the earlier a/ behind FileUtils' back.
TEST_F(FileUtilsTest, RememberedPathsGoWhenResolutionMayChange) {
    struct Case {
        const char* name;
        // Takes the instance as an argument since the loop makes a new one for each case, and
        // returns void because `ASSERT_TRUE` can only be used in a function that returns nothing.
        std::function<void(FileUtils*, const TempDir&)> change;
    } cases[] = {
        {"same search paths set again", [](FileUtils* f, const TempDir& d) { f->setSearchPaths({d / "a", d / "b"}); }},
        {"a search path added", [](FileUtils* f, const TempDir& d) { f->addSearchPath(d / "c"); }},
        {"explicit purge", [](FileUtils* f, const TempDir&) { f->purgeCachedEntries(); }},
        {"a file written", [](FileUtils* f, const TempDir& d) { ASSERT_TRUE(f->writeStringToFile("x", d / "c.txt")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the shadowing file that the previous case left in `a`; without this the
        // priming lookup below would already resolve there. In the first round there is nothing to
        // remove, which `remove` reports by returning false, not by throwing.
        std::filesystem::remove(dir / "a/only-b.txt");
        FileUtils::destroyInstance();
        fu = FileUtils::getInstance();
        fu->setSearchPaths({dir / "a", dir / "b"});
        ASSERT_EQ(fu->fullPathForFilename("only-b.txt"), dir / "b/only-b.txt");
        writeFile(dir / "a/only-b.txt", "a now");
        // Shows that the path really is remembered: the new file in `a` would win a new search,
        // yet the old answer stands. Without this check the test would also pass if nothing were
        // ever remembered.
        EXPECT_EQ(fu->fullPathForFilename("only-b.txt"), dir / "b/only-b.txt") << "found paths are remembered";
        c.change(fu, dir);
        EXPECT_EQ(fu->fullPathForFilename("only-b.txt"), dir / "a/only-b.txt");
        EXPECT_EQ(fu->getStringFromFile("only-b.txt"), "a now");
    }
}

TEST_F(FileUtilsTest, MissesAreNotRememberedAndReadsOfRemovedFilesSearchAgain) {
    fu->setSearchPaths({dir / "a", dir / "b"});
    // Both kinds of question miss before the file exists, so either of them could have left a
    // remembered "not found" behind for the lookups that follow.
    EXPECT_FALSE(fu->isFileExist("late.txt"));
    EXPECT_EQ(fu->fullPathForFilename("late.txt"), "");
    writeFile(dir / "b/late.txt", "here now");
    EXPECT_TRUE(fu->isFileExist("late.txt"));
    EXPECT_EQ(fu->getStringFromFile("late.txt"), "here now");

    // Remembered in a/, then removed there: the read falls through to b/.
    ASSERT_EQ(fu->fullPathForFilename("both.txt"), dir / "a/both.txt");
    std::filesystem::remove(dir / "a/both.txt");
    // The remembered path leads to a file that is gone. The read must search again instead of
    // failing, and the lookup after it must give the new place in `b`.
    EXPECT_EQ(fu->getStringFromFile("both.txt"), "from b");
    EXPECT_EQ(fu->fullPathForFilename("both.txt"), dir / "b/both.txt");

    // Gone everywhere: an empty read and the usual one log line.
    std::filesystem::remove(dir / "b/both.txt");
    // Capture starts only now, so the count of one belongs to the last read alone.
    LogCapture log;
    EXPECT_TRUE(fu->getDataFromFile("both.txt").empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("file not found"), std::string::npos);
    EXPECT_FALSE(fu->isFileExist("both.txt"));
}

// Directory listings outlive the object (a service reset makes a new one) and are used
// again only while the directory is unchanged. The directories here are made to look old,
// so that their listings are kept; every change between two objects must still be seen.
TEST_F(FileUtilsTest, ListingsKeptAcrossObjectsStillSeeEveryChange) {
    // Sets a directory's modification time back by one hour and returns the value used, so that a
    // test can restore exactly this time after changing the directory.
    auto age = [&](const std::string& d) {
        auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        std::filesystem::last_write_time(d, old);
        return old;
    };
    // Stands for a service reset: the new object starts without remembered paths, and whatever it
    // still knows about the directories must have come from outside the object.
    auto fresh = [&] {
        FileUtils::destroyInstance();
        fu = FileUtils::getInstance();
        fu->setSearchPaths({dir / "a", dir / "b"});
    };
    // Created before `age` runs, because adding an entry updates the directory's modification time
    // and would undo the ageing.
    writeFile(dir / "a/gone.txt", "soon gone");
    age(dir / "a");
    age(dir / "b");
    fresh();
    ASSERT_EQ(fu->fullPathForFilename("only-b.txt"), dir / "b/only-b.txt");
    ASSERT_TRUE(fu->isFileExist("gone.txt"));
    // The first object has read both listings; this second one may use them again, as nothing has
    // changed in between.
    fresh();
    EXPECT_EQ(fu->fullPathForFilename("only-b.txt"), dir / "b/only-b.txt") << "an unchanged directory";

    // A file made in the earlier directory shadows the later one at once.
    writeFile(dir / "a/only-b.txt", "a now");
    fresh();
    EXPECT_EQ(fu->fullPathForFilename("only-b.txt"), dir / "a/only-b.txt");
    EXPECT_EQ(fu->getStringFromFile("only-b.txt"), "a now");

    // A removed file is not reported, even with the directory's time put back as it was.
    auto old = age(dir / "a");
    fresh();
    ASSERT_TRUE(fu->isFileExist("gone.txt"));
    std::filesystem::remove(dir / "a/gone.txt");
    // Removing the file moved the directory's time forward. Putting back the old value makes the
    // directory look untouched by its modification time, so that time alone cannot show that the
    // listing is out of date.
    std::filesystem::last_write_time(dir / "a", old);
    fresh();
    EXPECT_FALSE(fu->isFileExist("gone.txt"));

    // A directory replaced by another of the same name and time.
    std::filesystem::rename(dir / "b", dir / "b-old");
    // `writeFile` creates the missing parent, so this makes a new directory `b` in the place of
    // the renamed one.
    writeFile(dir / "b/new.txt", "new");
    // With name and time both equal to those of the old `b`, a listing matched by these two alone
    // would still report `pic.png` and miss `new.txt`.
    std::filesystem::last_write_time(dir / "b", std::filesystem::last_write_time(dir / "b-old"));
    fresh();
    EXPECT_TRUE(fu->isFileExist("new.txt"));
    EXPECT_FALSE(fu->isFileExist("pic.png"));
}

// One setting of `XDG_DATA_HOME` and the directory expected from it, given relative to the
// temporary directory.
struct WritableCase {
    const char* name;
    const char* xdg;  // nullptr: unset; a leading "@" stands for the temp directory
    const char* expectedUnderTemp;
};

class WritablePathTest : public ::testing::TestWithParam<WritableCase> {};

TEST_P(WritablePathTest, DefaultFollowsXdgAndIsCreated) {
    TempDir dir;
    const WritableCase& c = GetParam();
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    // The environment is prepared before the old instance is destroyed and a new one made, so the
    // default path is worked out from these values and never from the real home directory.
    setenv("HOME", (dir / "home").c_str(), 1);
    if (c.xdg) {
        // "@/xdg" becomes the temporary directory followed by "/xdg", as the `+ 1` skips the
        // marker; "rel/xdg" is passed on unchanged and so stays relative.
        std::string value = c.xdg[0] == '@' ? dir.path() + (c.xdg + 1) : c.xdg;
        setenv("XDG_DATA_HOME", value.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    FileUtils::destroyInstance();
    std::string path = FileUtils::getInstance()->getWritablePath();
    EXPECT_EQ(path, dir / c.expectedUnderTemp);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // Dropped so that no later test inherits a writable path inside a directory that is about to
    // be removed.
    FileUtils::destroyInstance();
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
}

INSTANTIATE_TEST_SUITE_P(Cases, WritablePathTest,
                         ::testing::Values(WritableCase{"unset", nullptr, "home/.local/share/pebblequest/"},
                                           WritableCase{"absolute", "@/xdg", "xdg/pebblequest/"},
                                           WritableCase{"relative_is_ignored", "rel/xdg",
                                                        "home/.local/share/pebblequest/"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The path is given without a trailing slash and with two missing levels, `w` and `x`; both have
// to be created.
TEST_F(FileUtilsTest, SetWritablePathAddsSlashAndCreatesIt) {
    fu->setWritablePath(dir / "w/x");
    EXPECT_EQ(fu->getWritablePath(), dir / "w/x/");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "w/x"));
}

}  // namespace
