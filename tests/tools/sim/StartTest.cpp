// Runs that start on the home screen or the world map: the scene named in the dump, the
// map's record, touches reaching their buttons, a level entered from the map playing as
// with --level, and progress carried from one run to the next through --store.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "SimHarness.h"
#include "engine/io/UserDefault.h"
#include "game/map/Progress.h"

using namespace simtest;

namespace {

class SimStart : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::string(PQ_BINARY_DIR) + "/test-scratch/simstart-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(dir);
        store = dir + "store.sqlite";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir, store;
};

// On the 640 x 960 screen of the simulator: the home screen's middle is scaled by 562/770,
// so its play button (top - 750) stands at y 153; level 1's button at (300, 45) reaches up
// to 141 and level 2's stands at (450, 105).
constexpr const char* kPlay = "touch 320 153\n";
constexpr const char* kLevel1 = "touch 300 85\n";
constexpr const char* kLevel2 = "touch 450 145\n";

TEST_F(SimStart, WithoutStartTheDumpIsAsBefore) {
    SimResult r = runSim({"--level-file", fixture("line.tmx")}, "dump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    rapidjson::Document d = parse(r.lines[0]);
    EXPECT_FALSE(d.HasMember("scene"));
    SimResult level = runSim({"--level-file", fixture("line.tmx"), "--start", "level"}, "dump\n");
    ASSERT_EQ(level.status, 0) << level.err;
    rapidjson::Document l = parse(level.lines[0]);
    EXPECT_STREQ(l["scene"].GetString(), "level");
    EXPECT_EQ(l["lives"].GetInt(), 5);  // every dump has the lives; the map's are the same
    // Everything before the appended member is the same text.
    EXPECT_EQ(level.lines[0].substr(0, r.lines[0].size() - 1), r.lines[0].substr(0, r.lines[0].size() - 1));
}

TEST_F(SimStart, HomePlayMapLevelOneAndTheNextRunKeepsTheSpentLife) {
    std::string script = std::string("dump\nwait 3\n") + kPlay + "wait 1.5\ndump\n" + kLevel1 + "wait 2\ndump\n";
    SimResult r = runSim({"--start", "home", "--store", store, "--seed", "1"}, script);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u) << r.out;
    expectSubset(parse(R"({"scene":"home"})"), parse(r.lines[0]));
    expectSubset(parse(R"({"scene":"map","lives":5,"countdown":"FULL","mapOffset":0})"), parse(r.lines[1]));
    rapidjson::Document map = parse(r.lines[1]);
    ASSERT_EQ(map["levels"].Size(), 60u);
    expectSubset(parse(R"({"number":1,"state":1,"stars":0,"highscore":0})"), map["levels"][0]);
    expectSubset(parse(R"({"number":2,"state":2,"stars":0,"highscore":0})"), map["levels"][1]);
    // The level plays as with --level: built, its mission popup dismissed, the board ready
    // on the tutorial's first page.
    expectSubset(parse(R"({"scene":"level","level":1,"gameType":"clear_jewel","gameStatus":0,"limitLeft":40,
                           "events":{"popups":["mission","tutorial"]},"tutorialStep":0})"),
                 parse(r.lines[2]));

    SimResult again = runSim({"--start", "map", "--store", store}, "dump\n");
    ASSERT_EQ(again.status, 0) << again.err;
    expectSubset(parse(R"({"scene":"map","lives":4,"countdown":"15:00"})"), parse(again.lines[0]));
}

TEST_F(SimStart, TheMapShowsStoredProgressAndItsButtonsAnswerTouches) {
    {
        auto* s = engine::UserDefault::getInstance();
        ASSERT_TRUE(s->setStoreFile(store));
        for (int i = 1; i <= 25; ++i) saveMap(i, i % 3 + 1, 100 * i, false);
        engine::UserDefault::destroyInstance();
    }
    std::string script = std::string("dump\n") + kLevel2 + "wait 2\ndump\nback\nframes 2\ndump\nback\nframes 2\ndump\n";
    SimResult r = runSim({"--start", "map", "--store", store}, script);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 4u) << r.out;
    rapidjson::Document map = parse(r.lines[0]);
    expectSubset(parse(R"({"scene":"map","mapOffset":-1920})"), map);
    expectSubset(parse(R"({"number":1,"state":0,"stars":2,"highscore":100})"), map["levels"][0]);
    expectSubset(parse(R"({"number":26,"state":1,"stars":0,"highscore":0})"), map["levels"][25]);
    // Level 2 is out of sight at this offset: the touch lands on the map, nothing opens.
    expectSubset(parse(R"({"scene":"map","events":{"popups":[]}})"), parse(r.lines[1]));
    // The back key goes home, and at home ends the program.
    expectSubset(parse(R"({"scene":"home"})"), parse(r.lines[2]));
    expectSubset(parse(R"({"scene":""})"), parse(r.lines[3]));
}

TEST_F(SimStart, AWonLevelOpensItsPopupAndNoLivesOpenTheLivesPopup) {
    {
        auto* s = engine::UserDefault::getInstance();
        ASSERT_TRUE(s->setStoreFile(store));
        saveMap(1, 3, 900, false);
        s->setIntegerForKey("life", 0);
        s->setDoubleForKey("last_time", 1800000000.0);
        engine::UserDefault::destroyInstance();
    }
    // Without lives: the lives popup; with one life (after a purchase on the map would give
    // more) a won level shows its popup.
    SimResult r = runSim({"--start", "map", "--store", store}, std::string(kLevel1) + "wait 2\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    expectSubset(parse(R"({"scene":"map","lives":0,"countdown":"15:00","events":{"popups":["lives"]}})"),
                 parse(r.lines[0]));
    {
        auto* s = engine::UserDefault::getInstance();
        ASSERT_TRUE(s->setStoreFile(store));
        s->setIntegerForKey("life", 3);
        engine::UserDefault::destroyInstance();
    }
    SimResult won = runSim({"--start", "map", "--store", store}, std::string(kLevel1) + "wait 2\ndump\n");
    ASSERT_EQ(won.status, 0) << won.err;
    expectSubset(parse(R"({"scene":"map","lives":3,"events":{"popups":["levelPopup"]}})"), parse(won.lines[0]));
}

TEST_F(SimStart, ALevelWonFromTheMapIsRecordedAndTheMapShowsItOnTheWayBack) {
    {
        auto* s = engine::UserDefault::getInstance();
        ASSERT_TRUE(s->setStoreFile(store));
        saveMap(1, 3, 900, false);
        saveMap(2, 2, 800, false);
        engine::UserDefault::destroyInstance();
    }
    // Level 3 stands at (520, 260); the victory popup's home button is the second button
    // showing the pause picture (the first is the pause button under it).
    std::string script = "touch 520 300\nwait 2\ndump\nbot 200 greedy\nwait 5\nbutton pause_up.png 2\nwait 2\ndump\n";
    SimResult r = runSim({"--start", "map", "--store", store, "--seed", "1"}, script);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u) << r.out;
    expectSubset(parse(R"({"scene":"level","level":3,"gameType":"clear_jewel"})"), parse(r.lines[0]));
    rapidjson::Document map = parse(r.lines[1]);
    // The won level gave back the life its start spent.
    expectSubset(parse(R"({"scene":"map","lives":5,"events":{"popups":["victory"]}})"), map);
    ASSERT_EQ(map["levels"].Size(), 60u);
    EXPECT_EQ(map["levels"][2]["state"].GetInt(), 0);
    EXPECT_GE(map["levels"][2]["stars"].GetInt(), 1);
    EXPECT_GT(map["levels"][2]["highscore"].GetInt(), 0);
    expectSubset(parse(R"({"number":4,"state":1})"), map["levels"][3]);

    // The next run on the same store starts with that progress.
    SimResult again = runSim({"--start", "map", "--store", store}, "dump\n");
    ASSERT_EQ(again.status, 0) << again.err;
    rapidjson::Document next = parse(again.lines[0]);
    EXPECT_EQ(next["levels"][2]["state"].GetInt(), 0);
    EXPECT_EQ(next["levels"][3]["state"].GetInt(), 1);
}

// The whole first session of a new player: home, map, level 1 with its guided pages, a win,
// and the map showing it; the next start on the same store keeps it.
TEST_F(SimStart, ANewPlayerWinsLevelOneFromTheHomeScreenAndTheMapKeepsIt) {
    std::ifstream guided(fixture("tutorial1.txt"));
    ASSERT_TRUE(guided) << "the tutorial script";
    std::string script = std::string("wait 3\n") + kPlay + "wait 1.5\n" + kLevel1 + "wait 2\n";
    // The run skips the mission popup itself; the pages are swiped as in the tutorial script.
    for (std::string line; std::getline(guided, line);)
        if (!line.empty() && line[0] != '#' && line != "touch 320 480" && line != "dump") script.append(line).append("\n");
    script.append("bot 300 greedy\nwait 5\ndump\nbutton pause_up.png 2\nwait 3\ndump\n");
    SimResult r = runSim({"--start", "home", "--store", store, "--seed", "1"}, script);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u) << r.out;
    rapidjson::Document won = parse(r.lines[0]);
    expectSubset(parse(R"({"scene":"level","level":1,"tutorialStep":13})"), won);
    const auto& popups = won["events"]["popups"];
    ASSERT_GT(popups.Size(), 0u);
    EXPECT_STREQ(popups[popups.Size() - 1].GetString(), "victory");
    rapidjson::Document map = parse(r.lines[1]);
    expectSubset(parse(R"({"scene":"map","lives":5})"), map);
    EXPECT_EQ(map["levels"][0]["state"].GetInt(), 0);
    EXPECT_GE(map["levels"][0]["stars"].GetInt(), 1);
    EXPECT_EQ(map["levels"][0]["highscore"].GetInt(), won["score"].GetInt());
    EXPECT_EQ(map["levels"][1]["state"].GetInt(), 1);

    SimResult again = runSim({"--start", "map", "--store", store}, "dump\n");
    ASSERT_EQ(again.status, 0) << again.err;
    rapidjson::Document next = parse(again.lines[0]);
    EXPECT_EQ(next["levels"][0]["state"].GetInt(), 0);
    EXPECT_EQ(next["levels"][1]["state"].GetInt(), 1);
}

TEST_F(SimStart, ABadStartIsRefused) {
    SimResult r = runSim({"--start", "shop"}, "dump\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("bad --start 'shop' (expected home, map or level)"), std::string::npos) << r.err;
}

}  // namespace
