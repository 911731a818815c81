// The level's end and the items through the simulator: popup names in the events, buttons
// pressed by their picture or by a touch, the item bar, and the items and lives in the dump.
#include "SimHarness.h"

namespace {

using simtest::fixture;
using simtest::parse;
using simtest::runSim;

std::vector<std::string> popups(const rapidjson::Document& d) {
    std::vector<std::string> out;
    for (const auto& p : d["events"]["popups"].GetArray()) out.emplace_back(p.GetString());
    return out;
}

TEST(SimLevelEnd, AWonLevelShowsTheVictoryAndNextLevelSpendsALife) {
    auto r = runSim({"--level-file", fixture("ending.tmx"), "--seed", "1"},
                    "swipe 3 4 down\nsettle\nbot 20 greedy\ndump\nbutton btn_next.png\nframes 90\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u);
    auto won = parse(r.lines[0]);
    EXPECT_EQ(won["gameStatus"].GetInt(), 1);
    EXPECT_EQ(popups(won), (std::vector<std::string>{"mission", "victory"}));
    EXPECT_EQ(won["lives"].GetInt(), 6);  // the five a fresh store holds, and the refund
    EXPECT_EQ(won["progress"]["state"].GetInt(), 0);
    EXPECT_EQ(won["progress"]["rank"].GetInt(), 3);
    auto next = parse(r.lines[1]);
    EXPECT_EQ(next["level"].GetInt(), 101);
    EXPECT_EQ(next["gameStatus"].GetInt(), 0);
    EXPECT_EQ(next["lives"].GetInt(), 5);
    EXPECT_EQ(popups(next), std::vector<std::string>{"mission"});
}

TEST(SimLevelEnd, TheLastMoveOpensTheLastChanceThenGameOverThenReplay) {
    // The end-game button is pressed by a touch on it (design points, y up).
    auto r = runSim({"--level-file", fixture("lastmove.tmx"), "--seed", "1", "--lives", "2"},
                    "swipe 3 4 down\nsettle\nframes 30\ndump\ntouch 320 232\nframes 5\ndump\n"
                    "button btn_replay.png\nframes 60\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u);
    auto last = parse(r.lines[0]);
    EXPECT_EQ(popups(last), (std::vector<std::string>{"mission", "lastChance"}));
    EXPECT_EQ(last["gameStatus"].GetInt(), 1);
    auto over = parse(r.lines[1]);
    EXPECT_EQ(popups(over), std::vector<std::string>{"gameOver"});
    EXPECT_EQ(over["gameStatus"].GetInt(), 2);
    auto again = parse(r.lines[2]);
    EXPECT_EQ(again["gameStatus"].GetInt(), 0);
    EXPECT_EQ(again["limitLeft"].GetInt(), 1);
    EXPECT_EQ(again["lives"].GetInt(), 1);
    EXPECT_EQ(popups(again), std::vector<std::string>{"mission"});
}

TEST(SimLevelEnd, ReplayWithoutLivesLeavesForTheMapWhichOffersLives) {
    // With --start the dump names the scene on the stage.
    auto r = runSim({"--level-file", fixture("lastmove.tmx"), "--seed", "1", "--lives", "0", "--start", "level"},
                    "swipe 3 4 down\nsettle\nframes 30\nbutton shop/end_game.png\ndump\nbutton btn_replay.png\n"
                    "frames 60\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u);
    auto over = parse(r.lines[0]);
    EXPECT_STREQ(over["scene"].GetString(), "level");
    EXPECT_EQ(over["lives"].GetInt(), 0);
    auto map = parse(r.lines[1]);
    EXPECT_STREQ(map["scene"].GetString(), "map");
    EXPECT_EQ(map["lives"].GetInt(), 0);
    EXPECT_EQ(popups(map), std::vector<std::string>{"lives"});
}

TEST(SimLevelEnd, TheHomeButtonOfTheVictoryLeadsToTheMap) {
    auto r = runSim({"--level-file", fixture("ending.tmx"), "--seed", "1", "--start", "level"},
                    "swipe 3 4 down\nsettle\nbot 20 greedy\nbutton pause_up.png 2\nframes 60\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    auto map = parse(r.lines[0]);
    EXPECT_STREQ(map["scene"].GetString(), "map");
    EXPECT_EQ(map["lives"].GetInt(), 5);  // the refund made 6; the map holds its stock to 5
}

TEST(SimLevelEnd, TheItemBarTakesTapsAndTheHammerItsPiece) {
    auto r = runSim({"--level-file", fixture("ending.tmx"), "--seed", "1"},
                    "dump\nitem hammer\ntap 1 5\nsettle\ndump\nitem extra\nsettle\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u);
    auto before = parse(r.lines[0]);
    EXPECT_EQ(before["items"]["hammer"].GetInt(), 1);
    EXPECT_EQ(before["items"]["extra"].GetInt(), 1);
    auto hammered = parse(r.lines[1]);
    EXPECT_EQ(hammered["items"]["hammer"].GetInt(), 0);
    EXPECT_EQ(hammered["limitLeft"].GetInt(), 5);  // no move spent
    EXPECT_EQ(hammered["goals"][0]["count"].GetInt(), 2);  // the piece of kind 1 counts
    auto extra = parse(r.lines[2]);
    EXPECT_EQ(extra["items"]["extra"].GetInt(), 0);
    EXPECT_EQ(extra["limitLeft"].GetInt(), 10);
    bool banner = false;
    for (const auto& b : extra["events"]["banners"].GetArray())
        banner |= std::string(b.GetString()) == "text_effect/add5move.png";
    EXPECT_TRUE(banner);
}

TEST(SimLevelEnd, AButtonOrItemThatIsNotThereIsBadInput) {
    struct Case {
        std::string script;
        const char* line;
    } cases[] = {
        {"button btn_next.png\ndump\n", "<stdin>:1: button: no button showing the picture 'btn_next.png' (0 visible and enabled)"},
        {"button pause_up.png 2\n", "<stdin>:1: button: no button 2 showing the picture 'pause_up.png' (1 visible and enabled)"},
        {"button pause_up.png 0\n", "<stdin>:1: N must be a whole number from 1 up to 1000"},
        {"item sword\n", "<stdin>:1: unknown item 'sword' (hammer or extra)"},
        {"button\n", "<stdin>:1: usage: button PICTURE [N]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto r = runSim({"--level-file", fixture("ending.tmx")}, c.script);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.lines.empty());
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    }
}

}  // namespace
