// The balance report's arithmetic (rank correlation with ties, medians, stars per level)
// and one real run of the bot through it.
#include <gtest/gtest.h>

#include "tools/levels/balance/Balance.h"

namespace {

using balance::LevelRow;


TEST(Balance, SpearmanRanksWithTies) {
    struct Case {
        std::vector<double> x, y;
        double rho;
    };
    // In the tied case y ranks 3.5, 3.5, 2, 1 against x ranks 1 to 4. The products of the
    // deviations sum to -4.5 and the squares to 5 and 4.5, so rho is -4.5 / sqrt(22.5) =
    // -0.9486833.
    const Case cases[] = {
        {{1, 2, 3, 4}, {0.9, 0.7, 0.5, 0.1}, -1.0},
        {{1, 2, 3, 4}, {0.1, 0.2, 0.3, 0.4}, 1.0},
        // Ties share their mean rank: the two 0.5s both rank 3.5.
        {{1, 2, 3, 4}, {0.5, 0.5, 0.2, 0.1}, -0.9486833},
        {{1, 2, 3}, {0.5, 0.5, 0.5}, 0.0},  // a constant side says nothing
    };
    for (const Case& k : cases) EXPECT_NEAR(balance::spearman(k.x, k.y), k.rho, 1e-6);
}

TEST(Balance, RowsSummariseTheirOwnLevelsRuns) {
    std::vector<balance::Run> runs;
    auto run = [&](int level, bool won, int used, int score, int stars) {
        balance::Run r;
        r.level = level;
        r.ended = true;
        r.won = won;
        r.used = used;
        r.score = score;
        r.stars = stars;
        runs.push_back(r);
    };
    run(1, true, 10, 3000, 3);
    run(1, true, 12, 2000, 1);
    run(1, false, 20, 500, 0);
    run(1, true, 14, 2500, 2);
    run(2, false, 30, 100, 0);
    // Game types pair with levels by position, so rows[1] is level 2 with "clear_boss".
    std::vector<LevelRow> rows = balance::summarise({1, 2}, {"clear_jewel", "clear_boss"}, runs);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].runs, 4);
    EXPECT_EQ(rows[0].wins, 3);
    // Lost runs count too. Moves sort to 10, 12, 14, 20 and scores to 500, 2000, 2500, 3000; with
    // an even count the median is the mean of the middle two, 13 and 2250. Stars average (3 + 1 +
    // 0 + 2) / 4 = 1.5.
    EXPECT_DOUBLE_EQ(rows[0].medianUsed, 13);
    EXPECT_DOUBLE_EQ(rows[0].medianScore, 2250);
    EXPECT_DOUBLE_EQ(rows[0].meanStars, 1.5);
    EXPECT_EQ(rows[0].starCounts[0], 1);
    EXPECT_EQ(rows[0].starCounts[3], 1);
    EXPECT_EQ(rows[1].gameType, "clear_boss");
    EXPECT_EQ(rows[1].wins, 0);
}

TEST(Balance, OneRunPlaysALevelToItsEnd) {
    balance::Run r = balance::playOnce(3, 1);
    EXPECT_TRUE(r.ended);
    EXPECT_GT(r.used, 0);
    EXPECT_GT(r.score, 0);
    // A win earns at least one star and a loss earns none.
    EXPECT_EQ(r.won, r.stars > 0);
}

TEST(Balance, ShippedLevelsAreFoundInOrderWithTheirTypes) {
    std::vector<int> levels = balance::shippedLevels(PQ_DATA_DIR);
    ASSERT_GE(levels.size(), 20u);
    // Level numbers must run from 1 without a gap, so a missing or misordered level shows at its
    // index.
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i], static_cast<int>(i) + 1);
    EXPECT_EQ(balance::levelGameType(PQ_DATA_DIR, 20), "clear_boss");
    // An unknown level gives an empty type.
    EXPECT_EQ(balance::levelGameType(PQ_DATA_DIR, 9999), "");
}

}  // namespace
