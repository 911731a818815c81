// Runs the simulator in-process and reads its dump lines back as JSON.
#pragma once
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/sim/Simulator.h"

namespace simtest {

inline std::string fixture(const std::string& name) { return std::string(PQ_FIXTURES) + "/sim/" + name; }

struct SimResult {
    int status = -1;
    std::string out, err;
    std::vector<std::string> lines;
};

// `script` goes in on standard input: "-" is appended to `args` unless `asIs`.
inline SimResult runSim(std::vector<std::string> args, const std::string& script, bool asIs = false) {
    if (!asIs) args.push_back("-");
    std::istringstream in(script);
    std::ostringstream out, err;
    SimResult r;
    r.status = sim::runSimulator(args, in, out, err);
    r.out = out.str();
    r.err = err.str();
    std::istringstream lines(r.out);
    for (std::string l; std::getline(lines, l);) r.lines.push_back(l);
    return r;
}

inline rapidjson::Document parse(const std::string& line) {
    rapidjson::Document d;
    d.Parse(line.c_str());
    EXPECT_FALSE(d.HasParseError()) << line;
    return d;
}

// Every member of `expected` must be in `actual` with an equal value (objects compared
// member by member, so `expected` may leave members out; arrays compared whole).
inline void expectSubset(const rapidjson::Value& expected, const rapidjson::Value& actual, const std::string& path = "") {
    if (expected.IsObject()) {
        ASSERT_TRUE(actual.IsObject()) << path;
        for (auto m = expected.MemberBegin(); m != expected.MemberEnd(); ++m) {
            std::string p = path + "." + m->name.GetString();
            ASSERT_TRUE(actual.HasMember(m->name)) << "missing " << p;
            expectSubset(m->value, actual[m->name], p);
        }
    } else if (expected.IsArray()) {
        ASSERT_TRUE(actual.IsArray()) << path;
        ASSERT_EQ(expected.Size(), actual.Size()) << path;
        for (rapidjson::SizeType i = 0; i < expected.Size(); ++i)
            expectSubset(expected[i], actual[i], path + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_TRUE(expected == actual) << path;
    }
}

}  // namespace simtest
