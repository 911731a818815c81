// Easing curves: exact ends, reference values from the textbook equations, and the
// overshoot of elastic and back eases surviving into the eased action.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "ActionTestSupport.h"

using namespace engine;
using actiontest::ActionTest;

namespace {
using MakeEase = std::function<ActionEase*(ActionInterval*)>;

struct EaseCase {
    const char* name;
    MakeEase make;
    std::vector<std::pair<float, float>> points;  // (t, eased t) from the equations
};

const std::vector<EaseCase>& easeCases() {
    static const std::vector<EaseCase> cases = {
        {"In 2", [](auto* a) { return EaseIn::create(a, 2); }, {{0.5f, 0.25f}, {0.1f, 0.01f}}},
        {"In 1.5", [](auto* a) { return EaseIn::create(a, 1.5f); }, {{0.25f, 0.125f}}},
        {"Out 2", [](auto* a) { return EaseOut::create(a, 2); }, {{0.25f, 0.5f}, {0.81f, 0.9f}}},
        {"InOut 2", [](auto* a) { return EaseInOut::create(a, 2); }, {{0.25f, 0.125f}, {0.5f, 0.5f}, {0.75f, 0.875f}}},
        {"SineIn", [](auto* a) { return EaseSineIn::create(a); }, {{0.5f, 0.29289322f}}},
        {"SineOut", [](auto* a) { return EaseSineOut::create(a); }, {{0.5f, 0.70710678f}, {1.0f / 3, 0.5f}}},
        {"SineInOut", [](auto* a) { return EaseSineInOut::create(a); }, {{0.25f, 0.14644661f}, {0.5f, 0.5f}}},
        {"BounceIn", [](auto* a) { return EaseBounceIn::create(a); }, {{0.5f, 0.234375f}}},
        {"BounceOut", [](auto* a) { return EaseBounceOut::create(a); },
         {{0.5f, 0.765625f}, {1 / 2.75f, 1.0f}, {0.2f, 0.3025f}}},
        {"BounceInOut", [](auto* a) { return EaseBounceInOut::create(a); },
         {{0.25f, 0.1171875f}, {0.5f, 0.5f}, {0.75f, 0.8828125f}}},
        {"ElasticIn", [](auto* a) { return EaseElasticIn::create(a); }, {{0.7f, 0.125f}}},
        {"ElasticOut", [](auto* a) { return EaseElasticOut::create(a); }, {{0.3f, 0.875f}, {0.15f, 1.35355339f}}},
        {"ElasticOut 1.5", [](auto* a) { return EaseElasticOut::create(a, 1.5f); }, {{0.375f, 1.0f}, {0.75f, 1.0055243f}}},
        {"BackIn", [](auto* a) { return EaseBackIn::create(a); }, {{0.5f, -0.0876975f}}},
        {"BackOut", [](auto* a) { return EaseBackOut::create(a); }, {{0.5f, 1.0876975f}}},
    };
    return cases;
}
}  // namespace

// A MoveBy of (1, 0) from the origin turns the eased progress into the node's x.
TEST_F(ActionTest, EveryEaseStartsAtZeroEndsAtOneAndFollowsItsEquation) {
    for (const EaseCase& c : easeCases()) {
        SCOPED_TRACE(c.name);
        node->setPosition(0, 0);
        ActionEase* ease = c.make(MoveBy::create(1, Vec2(1, 0)));
        ASSERT_NE(ease, nullptr);
        ease->startWithTarget(node);
        ease->update(0);
        EXPECT_EQ(node->getPositionX(), 0.0f);
        ease->update(1);
        EXPECT_EQ(node->getPositionX(), 1.0f);
        for (const auto& [t, expected] : c.points) {
            ease->update(t);
            EXPECT_NEAR(node->getPositionX(), expected, 1e-5) << "t = " << t;
        }
    }
}

TEST_F(ActionTest, AnEaseTakesItsActionsDurationAndLandsOnTheTarget) {
    for (const EaseCase& c : easeCases()) {
        SCOPED_TRACE(c.name);
        node->setPosition(3, 4);
        ActionEase* ease = c.make(MoveTo::create(0.3f, Vec2(-17.3f, 250.1f)));
        EXPECT_FLOAT_EQ(ease->getDuration(), 0.3f);
        node->runAction(ease);
        frames(9);
        EXPECT_EQ(node->getPosition(), Vec2(-17.3f, 250.1f));
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, AnElasticEntryOvershootsItsTargetOnTheWay) {
    node->setPosition(320, 1000);
    node->runAction(EaseElasticOut::create(MoveTo::create(1.5f, Vec2(320, 480)), 1.5f));
    float lowest = 1000;
    for (int i = 0; i < 45; ++i) {
        frames(1);
        lowest = std::min(lowest, node->getPositionY());
    }
    EXPECT_LT(lowest, 480);
    EXPECT_EQ(node->getPosition(), Vec2(320, 480));
}

// The falling pieces' ease (rate 1.5) skips powf; it must give powf's float for every
// progress it can be handed, or replays drift. All of [0, 1] takes a few seconds (run with
// PQ_EXHAUSTIVE=1; done when the shortcut went in); by default every 61st float, plus the
// values just below 1, plus inputs where the shortcut's t * sqrt(t) rounds differently
// from powf and so must fall back, plus the inputs outside (0, 1) that fall back anyway.
TEST(EaseInRate, OneAndAHalfGivesPowfsFloatForEveryProgress) {
    const char* all = std::getenv("PQ_EXHAUSTIVE");
    const uint32_t stride = all && *all == '1' ? 1 : 61;
    const auto same = [](float t) {
        return std::bit_cast<uint32_t>(easing::powOneAndAHalf(t)) == std::bit_cast<uint32_t>(std::pow(t, 1.5f));
    };
    uint64_t misses = 0;
    const uint32_t one = std::bit_cast<uint32_t>(1.0f);
    for (uint32_t bits = 0; bits <= one; bits += stride) {
        if (!same(std::bit_cast<float>(bits))) ++misses;
    }
    for (uint32_t bits = one - (1u << 20); bits <= one; ++bits) {
        if (!same(std::bit_cast<float>(bits))) ++misses;
    }
    EXPECT_EQ(misses, 0u);
    const float special[] = {0x1.ff324cp-1f, 0x1.ff4edp-1f,  0x1.ff70e8p-1f, 0x1.ff75c2p-1f, 0x1.004e64p-84f,
                             0x1.000002p-84f, 0x1.9p-96f,   0x1.88p-95f,    0x1p-84f,       0x1.fffffep-85f,
                             0.25f,           0.5f,          0.0f,           -0.0f,          1.0f,
                             1.5f,            -0.25f,        INFINITY,       1e-45f};
    for (float t : special) EXPECT_TRUE(same(t)) << "t = " << t;
    EXPECT_TRUE(std::isnan(easing::powOneAndAHalf(NAN)));
}
