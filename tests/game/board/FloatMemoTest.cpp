// The remembered curves give the call's own answer, bit for bit, however the arguments come:
// repeated, new, or taking the slot of another (a table far smaller than the values asked).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "game/board/FloatMemo.h"

namespace {

float powOneAndAHalf(float x) { return std::pow(x, 1.5f); }
float sine(float x) { return std::sin(x); }
int calls = 0;
float counted(float x) {
    ++calls;
    return std::sqrt(x) + 1;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(FloatMemoTest, EveryAnswerIsTheCallsOwnWhateverCameBefore) {
    // Frame-time progress values, passed again and again as many clocks run, mixed with
    // thousands of others that push them out of their slots.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i <= 40000; ++i) {
            const float u = round == 1 ? static_cast<float>(i % 31) / 30 : static_cast<float>(i) / 40000;
            const float x = u * std::numbers::pi_v<float> / 2;
            ASSERT_TRUE(sameBits(FloatMemo<powOneAndAHalf>::of(u), std::pow(u, 1.5f))) << u;
            ASSERT_TRUE(sameBits(FloatMemo<sine>::of(x), std::sin(x))) << x;
        }
    // The slots start out holding +0's answer; -0 and +0 are told apart.
    ASSERT_TRUE(sameBits(FloatMemo<sine>::of(-0.0f), std::sin(-0.0f)));
    ASSERT_TRUE(sameBits(FloatMemo<sine>::of(0.0f), std::sin(0.0f)));
}

TEST(FloatMemoTest, ARepeatedArgumentIsWorkedOutOnce) {
    const int before = calls;
    const float first = FloatMemo<counted>::of(0.25f);
    EXPECT_EQ(FloatMemo<counted>::of(0.25f), first);
    EXPECT_EQ(FloatMemo<counted>::of(0.25f), first);
    EXPECT_EQ(calls - before, 1);
    EXPECT_EQ(FloatMemo<counted>::of(0.5f), std::sqrt(0.5f) + 1);
    EXPECT_EQ(calls - before, 2);
}
