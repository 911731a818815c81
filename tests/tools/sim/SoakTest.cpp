// Every shipped level played to its end by the greedy bot on 20 seeds: each run ends (won or
// lost) with exit status 0, and its final dump has no piece on a barred cell and none outside
// the playable field. (The mineral push once carried pieces and rocks into the bars of the
// mineral levels' fields.) Run under the sanitizer build too, where any report ends the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/sim/SimHarness.h"

namespace {

constexpr int kSeeds = 20;

std::vector<int> shippedLevels() {
    std::vector<int> levels;
    for (int n = 1; std::filesystem::exists(std::string(PQ_DATA_DIR) + "/map/map-" + std::to_string(n) + ".tmx"); ++n)
        levels.push_back(n);
    return levels;
}

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, EverySeedEndsWithNoPieceInABarredCell) {
    const int level = GetParam();
    for (int seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
        simtest::SimResult r =
            simtest::runSim({"--level", std::to_string(level), "--seed", std::to_string(seed)}, "bot 1000 greedy\ndump\n");
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.lines.size(), 1u);
        rapidjson::Document d = simtest::parse(r.lines[0]);
        ASSERT_TRUE(d.IsObject() && d.HasMember("grid") && d.HasMember("layers"));
        const int status = d["gameStatus"].GetInt();
        EXPECT_TRUE(status == 1 || status == 2) << "the level did not end: gameStatus " << status;
        const rapidjson::Value& grid = d["grid"];
        const rapidjson::Value* bars = d["layers"].HasMember("map") ? &d["layers"]["map"] : nullptr;
        ASSERT_EQ(grid.Size(), 11u);
        for (rapidjson::SizeType row = 0; row < grid.Size(); ++row)
            for (rapidjson::SizeType col = 0; col < grid[row].Size(); ++col) {
                if (grid[row][col].IsNull()) continue;
                const bool playable = col >= 1 && col <= 8 && row >= 1 && row <= 9;
                EXPECT_TRUE(playable) << "a piece outside the field at (" << col << "," << row << ")";
                if (bars) {
                    EXPECT_STREQ((*bars)[row][col].GetString(), "")
                        << "a piece on a barred cell at (" << col << "," << row << ")";
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, Soak, ::testing::ValuesIn(shippedLevels()),
                         [](const auto& info) { return "level_" + std::to_string(info.param); });

}  // namespace
