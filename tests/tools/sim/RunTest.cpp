// Scripted runs on small fixture levels, checked against expected JSON fields.
//
// line.tmx has no entry cells and fixed colours, so a run on it is exact: nothing random
// ever enters the board. open.tmx is a whole random field for the bot.
#include <fstream>
#include <sstream>

#include "SimHarness.h"

using namespace simtest;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream f(path);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The dumps of a run against one expected-fields file per dump.
void expectDumps(const SimResult& r, const std::vector<std::string>& expectedFiles) {
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), expectedFiles.size()) << r.out;
    for (size_t i = 0; i < expectedFiles.size(); ++i) {
        SCOPED_TRACE(expectedFiles[i]);
        rapidjson::Document expected = parse(readFile(fixture(expectedFiles[i])));
        rapidjson::Document actual = parse(r.lines[i]);
        expectSubset(expected, actual);
    }
}

}  // namespace

TEST(SimRun, DumpHasTheFixedMembersInOrder) {
    SimResult r = runSim({"--level-file", fixture("line.tmx")}, "dump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    rapidjson::Document d = parse(r.lines[0]);
    const char* order[] = {"level",     "gameType", "gameStatus", "limitLeft", "score", "comboCount", "lockCount",
                           "counters",  "goals",    "grid",       "layers",    "events", "progress", "monsters",
                           "items",     "lives",    "boss",       "bomb",      "sequence", "word",
                           "tutorialStep"};
    ASSERT_EQ(d.MemberCount(), std::size(order));
    size_t i = 0;
    for (auto m = d.MemberBegin(); m != d.MemberEnd(); ++m, ++i) EXPECT_STREQ(m->name.GetString(), order[i]);
    const char* counters[] = {"jellyLeft", "monsterLeft", "bossLeft", "balloonLeft", "rockLeft", "lettersLeft"};
    i = 0;
    for (auto m = d["counters"].MemberBegin(); m != d["counters"].MemberEnd(); ++m, ++i)
        EXPECT_STREQ(m->name.GetString(), counters[i]);
    // Only the layers the level has, in the fixed order; 11 rows of 10 cells each.
    const char* layers[] = {"jewel", "gen", "map"};
    i = 0;
    for (auto m = d["layers"].MemberBegin(); m != d["layers"].MemberEnd(); ++m, ++i) {
        EXPECT_STREQ(m->name.GetString(), layers[i]);
        ASSERT_EQ(m->value.Size(), 11u);
        for (const auto& row : m->value.GetArray()) EXPECT_EQ(row.Size(), 10u);
    }
    EXPECT_EQ(i, std::size(layers));
    ASSERT_EQ(d["grid"].Size(), 11u);
    for (const auto& row : d["grid"].GetArray()) EXPECT_EQ(row.Size(), 10u);
}

// The line swipe scores 10 a piece, costs one move, counts the goal and closes the gap by
// straight falls; a swipe that makes no line, or one toward a bar, costs nothing and
// leaves the board as it was.
TEST(SimRun, SwipesAgainstExpectedDumps) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> expected;
    } cases[] = {
        {"line", "dump\nswipe 4 9 left\nsettle\ndump\n", {"line.ready.json", "line.moved.json"}},
        {"no line", "swipe 1 7 right\nsettle\ndump\n", {"line.refused.json"}},
        {"toward a bar", "swipe 1 7 up\nsettle\ndump\n", {"line.refused.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectDumps(runSim({"--level-file", fixture("line.tmx"), "--level", "42"}, c.script), c.expected);
    }
}

// Whole moves on fixed boards with no entry cells, so each ends exactly: a swapped line of
// four in a row leaves the mover as a column stripe (style 60) and scores the other three;
// a cascade scores its second wave at 20 a piece; a second swap inside the one-second rule
// is refused and costs nothing, and the same swap a second later goes through.
TEST(SimRun, WholeMovesAgainstExpectedDumps) {
    struct Case {
        const char* level;
        std::string script;
        std::vector<std::string> expected;
    } cases[] = {
        {"stripe.tmx", "swipe 3 8 down\nsettle\ndump\n", {"stripe.made.json"}},
        {"cascade.tmx", "swipe 2 9 right\nsettle\ndump\n", {"cascade.settled.json"}},
        {"twolines.tmx", "swipe 3 8 down\nsettle\nswipe 4 8 right\nsettle\ndump\nwait 1\nswipe 4 8 right\nsettle\ndump\n",
         {"twolines.refused.json", "twolines.second.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        expectDumps(runSim({"--level-file", fixture(c.level)}, c.script), c.expected);
    }
}

TEST(SimRun, IntroPlayWaitsOnTheMissionPopup) {
    // The board stays frozen under the popup; the first touch anywhere ends it.
    SimResult r = runSim({"--level-file", fixture("line.tmx"), "--intro", "play"},
                         "dump\nframes 30\ndump\ntouch 320 480\ndump\nswipe 4 9 left\nsettle\ndump\nback\ndump\n");
    expectDumps(r, {"line.intro.json", "line.frozen.json", "line.started.json", "line.moved.json", "line.paused.json"});
}

TEST(SimRun, BotEndsTheLevelAndRunsRepeat) {
    for (const char* player : {"greedy", "random"}) {
        SCOPED_TRACE(player);
        std::string script = std::string("bot 100 ") + player + "\ndump\n";
        std::vector<std::string> args = {"--level-file", fixture("open.tmx"), "--seed", "2"};
        SimResult first = runSim(args, script);
        ASSERT_EQ(first.status, 0) << first.err;
        EXPECT_EQ(first.err, "");
        ASSERT_EQ(first.lines.size(), 1u);
        rapidjson::Document d = parse(first.lines[0]);
        EXPECT_NE(d["gameStatus"].GetInt(), 0);
        EXPECT_EQ(d["lockCount"].GetInt(), 0);
        bool won = d["goals"][0]["count"].GetInt() == 0;
        EXPECT_TRUE(won || d["limitLeft"].GetInt() == 0) << first.lines[0];
        if (won) {
            EXPECT_GT(d["progress"]["rank"].GetInt(), 0);
        }
        // Same seed, same clock: the same game, move for move.
        EXPECT_EQ(runSim(args, script).out, first.out);
    }
}
