// Level 1's tutorial through the simulator, as a player meets it: thirteen pages, each
// taking exactly its pair's swap into a line, then the goal page, then ordinary play with
// refills.

#include <fstream>
#include <sstream>

#include "SimHarness.h"

namespace {

using namespace simtest;

TEST(SimTutorial, LevelOnePlaysThroughAllItsPagesIntoNormalPlay) {
    std::ifstream file(fixture("tutorial1.txt"));
    std::stringstream script;
    script << file.rdbuf();
    SimResult r = runSim({"--level", "1", "--seed", "1", "--intro", "play"}, script.str());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 16u);
    std::vector<rapidjson::Document> d;
    for (const std::string& l : r.lines) d.push_back(parse(l));
    const int moves = d[0]["limitLeft"].GetInt();
    EXPECT_EQ(d[0]["tutorialStep"].GetInt(), 0);
    EXPECT_EQ(d[0]["gameStatus"].GetInt(), 0);
    for (int page = 1; page <= 13; ++page) {
        SCOPED_TRACE("after the swap of page " + std::to_string(page - 1));
        const rapidjson::Document& before = d[static_cast<size_t>(page - 1)];
        const rapidjson::Document& after = d[static_cast<size_t>(page)];
        EXPECT_EQ(after["tutorialStep"].GetInt(), page);
        EXPECT_EQ(after["limitLeft"].GetInt(), moves - page) << "the swap was taken";
        EXPECT_GT(after["score"].GetInt(), before["score"].GetInt()) << "it made its line";
        EXPECT_EQ(after["gameStatus"].GetInt(), 0);
    }
    // Every page opened as a popup event: the mission, pages 0 to 12 and the goal page.
    int pages = 0;
    for (const auto& doc : d)
        for (const auto& p : doc["events"]["popups"].GetArray()) pages += std::string(p.GetString()) == "tutorial";
    EXPECT_EQ(pages, 14);

    const rapidjson::Document& played = d[15];
    EXPECT_EQ(played["gameStatus"].GetInt(), 0);
    EXPECT_LE(played["limitLeft"].GetInt(), moves - 13 - 5 + 1) << "the bot's moves were taken";
    // The seventh swap opened entry cells on row 2 wherever there is no bar.
    const auto& gen = played["layers"]["gen"][2];
    for (int c : {3, 4, 7}) EXPECT_STRNE(gen[c].GetString(), "") << c;
    // Refilled: every open cell of the field holds a piece.
    const auto& bars = played["layers"]["map"];
    for (int row = 1; row <= 9; ++row)
        for (int col = 1; col <= 8; ++col)
            if (std::string(bars[row][col].GetString()).empty())
                EXPECT_FALSE(played["grid"][row][col].IsNull()) << col << "," << row;
}

}  // namespace
