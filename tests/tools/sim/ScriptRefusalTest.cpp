// Scripts the simulator refuses before it starts: each with exit status 2 and one line
// naming the script and the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tools/sim/SimHarness.h"

namespace {

using simtest::runSim;

TEST(ScriptRefusal, BadLinesNameTheirLine) {
    struct Case {
        std::string script;
        std::string error;
    };
    const Case cases[] = {
        {std::string("dump\nsw\0ipe 1 1 left\n", 21), "<stdin>:2: a NUL byte in the line"},
        {std::string("dump # a comment \0 hides nothing\n", 33), "<stdin>:1: a NUL byte in the line"},
        // A simulated day at 30 frames a second is the most a command may run.
        {"frames 2592001\n", "<stdin>:1: frame count must be a whole number from 0 up to 2592000"},
        {"dump\nwait 86400.5\n", "<stdin>:2: seconds must be a number from 0 up to 86400"},
        {"wait 1e300\n", "<stdin>:1: seconds must be a number from 0 up to 86400"},
        {"frames 99999999999999999999\n", "<stdin>:1: frame count must be a whole number from 0 up to 2592000"},
    };
    for (const Case& c : cases) {
        simtest::SimResult r = runSim({"--level", "3"}, c.script);
        EXPECT_EQ(r.status, 2) << c.error;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "pebblequest-sim: " + c.error + "\n");
    }
    // The bounds themselves are allowed.
    EXPECT_EQ(runSim({"--level", "3"}, "frames 0\nwait 0\n").status, 0);
}

TEST(ScriptRefusal, ADirectoryIsNoScript) {
    std::string dir = std::string(PQ_BINARY_DIR) + "/script-dir";
    std::filesystem::create_directories(dir);
    simtest::SimResult r = runSim({"--level", "3", dir}, "", true);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "pebblequest-sim: " + dir + ":1: a directory, not a script file\n");
}

}  // namespace
