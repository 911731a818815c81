// Bad options, script lines and level files end the run with status 2 and one line that
// names the culprit, before anything is printed on standard output.
#include <algorithm>

#include "SimHarness.h"

using namespace simtest;

TEST(SimInput, BadScriptLineNamesItsLine) {
    struct Case {
        std::string line, message;
    } cases[] = {
        {"swap 4 9 left", "unknown command 'swap'"},
        {"swipe 4 9 sideways", "unknown direction 'sideways'"},
        {"swipe 10 9 left", "off the board"},
        {"swipe 4 -1 up", "off the board"},
        {"tap 4", "usage: tap C R"},
        {"tap four 9", "whole numbers"},
        {"touch 1e999 3", "numbers"},
        {"wait -1", "seconds must be"},
        {"wait soon", "seconds must be"},
        {"frames 1.5", "frame count"},
        {"bot 5 clever", "unknown player 'clever'"},
        {"bot", "usage: bot N"},
        {"dump now", "usage: dump"},
    };
    for (const Case& c : cases) {
        SimResult r = runSim({"--level-file", fixture("line.tmx")}, "# header\n\ndump  # fine\n" + c.line + "\n");
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(r.out, "") << c.line;
        EXPECT_EQ(r.err.rfind("pebblequest-sim: <stdin>:4: ", 0), 0u) << c.line << " -> " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.line << " -> " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(SimInput, BadOptionNamesIt) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--level", "0"}, "bad --level '0'"},
        {{"--level", "two"}, "bad --level 'two'"},
        {{"--seed", "12x"}, "bad --seed '12x'"},
        {{"--clock", "-5"}, "bad --clock '-5'"},
        {{"--intro", "later"}, "bad --intro 'later'"},
        {{"--speed", "2"}, "unknown option --speed"},
        {{"-", "--store"}, "option --store needs a value"},
        {{"--data", fixture("no-such-dir")}, "bad --data"},
        {{"--level-file", fixture("no-such-level.tmx")}, "bad --level-file"},
        {{"--level-file", fixture("line.tmx"), "--tiles", fixture("no-such-tiles.xml")}, "bad --tiles"},
    };
    for (const Case& c : cases) {
        bool asIs = c.args.front() == "-";
        SimResult r = runSim(c.args, "dump\n", asIs);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("pebblequest-sim: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << " -> " << r.err;
    }
}

TEST(SimInput, MissingScriptIsAnError) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(sim::runSimulator({"--level", "3"}, in, out, err), 2);
    EXPECT_NE(err.str().find("no script given"), std::string::npos);
    EXPECT_EQ(sim::runSimulator({fixture("no-such-script.txt")}, in, out, err), 2);
    EXPECT_NE(err.str().find("cannot read script"), std::string::npos);
}

TEST(SimInput, LevelFileThatCannotBeBuiltIsAnError) {
    SimResult r = runSim({"--level-file", fixture("nolayer.tmx")}, "dump\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("nolayer.tmx' could not be built"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}
