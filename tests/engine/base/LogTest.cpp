#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

using namespace engine;

namespace {
// A sink for one test, and the log left loud and on standard error after it.
struct Captured {
    std::vector<std::string> lines;
    Captured() {
        setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~Captured() {
        setLogQuiet(false);
        setLogSink({});
    }
};

// An argument the quiet log must not read: formatting it would be undefined.
const char* unreadable() { return reinterpret_cast<const char*>(1); }
}  // namespace

TEST(LogTest, QuietDropsLogLinesUnformattedAndStillPassesWarnings) {
    Captured c;
    EXPECT_FALSE(isLogQuiet());
    log("piece %d %d", 3, 4);
    setLogQuiet(true);
    EXPECT_TRUE(isLogQuiet());
    log("piece %s", unreadable());
    warn("store %s moved aside", "x");
    setLogQuiet(false);
    log("piece %d %d", 5, 6);
    EXPECT_EQ(c.lines, (std::vector<std::string>{"piece 3 4", "warning: store x moved aside", "piece 5 6"}));
}
