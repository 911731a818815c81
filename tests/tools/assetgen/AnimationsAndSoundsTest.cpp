// The generated skeletons play every animation the game names with real motion, the
// boss's attack carries its events and its death fades out; the sounds are short and
// in range, the tune loops without a click, and a missing encoder fails loudly; the
// world-map road runs through every level button, and past no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tools/assetgen/MapPainter.h"
#include "tools/assetgen/SoundMaker.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 30;

class GeneratedSkeletons : public ::testing::Test {
protected:
    void TearDown() override {
        Director::destroyInstance();
        AutoreleasePool::instance().drain();
        TextureCache::destroyInstance();
        AutoreleasePool::instance().drain();
    }
};

// Sum of how far every bone's world transform moved from the first frame, over a run.
float motion(const Skeleton& sk, const std::vector<AffineTransform>& start) {
    float moved = 0;
    for (size_t i = 0; i < start.size(); ++i) {
        const AffineTransform& a = start[i];
        const AffineTransform& b = sk.getBones()[i].world;
        moved += std::fabs(a.a - b.a) + std::fabs(a.b - b.b) + std::fabs(a.tx - b.tx) + std::fabs(a.ty - b.ty);
    }
    return moved;
}

TEST_F(GeneratedSkeletons, EveryNamedAnimationPlaysToItsEndWithMotion) {
    struct Case {
        const char* dir;
        std::vector<const char*> animations;
    };
    const Case cases[] = {{"home_ui/spines/monster", {"animation"}},
                          {"home_ui/spines/star", {"normal"}},
                          {"boss/ice", {"stand", "fire", "damage", "death"}}};
    for (const Case& c : cases) {
        std::string dir = std::string(PQ_ASSET_DIR) + "/" + c.dir + "/";
        for (const char* name : c.animations) {
            SCOPED_TRACE(std::string(c.dir) + " " + name);
            SkeletonAnimation* s = SkeletonAnimation::createWithFile(dir + "skeleton.json", dir + "skeleton.atlas");
            ASSERT_NE(s, nullptr);
            int completes = 0, events = 0;
            s->setAnimationListener([&](SkeletonAnimation*, int, SkeletonAnimation::EventType type,
                                        const std::string&, const SkeletonAnimation::Event*, int) {
                completes += type == SkeletonAnimation::EventType::Complete;
                events += type == SkeletonAnimation::EventType::Event;
            });
            ASSERT_TRUE(s->setAnimation(0, name, false));
            s->update(0);
            std::vector<AffineTransform> start;
            for (const auto& b : s->getSkeleton().getBones()) start.push_back(b.world);
            float duration = s->getCurrent(0)->getDuration(), most = 0;
            EXPECT_GT(duration, 0.2f);
            for (float t = 0; t < duration + 0.1f; t += kFrame) {
                s->update(kFrame);
                most = std::max(most, motion(s->getSkeleton(), start));
            }
            EXPECT_EQ(completes, 1);
            EXPECT_GT(most, 5.0f) << "the bones hardly move";
            if (std::string(name) == "fire") {
                EXPECT_GE(events, 1);
            }
            if (std::string(name) == "death") {
                for (const auto& slot : s->getSkeleton().getSlots()) {
                    if (slot.attachment < 0) continue;
                    EXPECT_LT(slot.color.a, 16) << "death leaves a part showing";
                }
            }
        }
    }
}

// The board monster is the boss skeleton at half size in one cell, the boss stands on the
// corner of four: standing, neither may reach over a neighbouring piece. A monster shows
// the jewel that kills it on its belly ("colourK" on a track of its own); the boss shows
// none.
TEST_F(GeneratedSkeletons, IceBossFitsItsCellsAndWearsTheMarkItIsGiven) {
    std::string dir = std::string(PQ_ASSET_DIR) + "/boss/ice/";
    SkeletonAnimation* s = SkeletonAnimation::createWithFile(dir + "skeleton.json", dir + "skeleton.atlas", 0.5f);
    ASSERT_NE(s, nullptr);
    const SkeletonData& data = s->getSkeleton().getData();
    int mark = data.findSlot("mark");
    ASSERT_GE(mark, 0);
    ASSERT_TRUE(s->setAnimation(0, "stand", true));
    s->update(0);
    EXPECT_LT(s->getSkeleton().getSlots()[size_t(mark)].attachment, 0) << "the boss wears a mark";
    for (int kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(s->setAnimation(1, "colour" + std::to_string(kind), true));
        float left = 0, right = 0, bottom = 0, top = 0;
        for (float t = 0; t < 2.0f; t += kFrame) {
            s->update(kFrame);
            const Skeleton& sk = s->getSkeleton();
            ASSERT_EQ(sk.getSlots()[size_t(mark)].attachment, data.findAttachment("mark" + std::to_string(kind)));
            for (size_t i = 0; i < sk.getSlots().size(); ++i) {
                int a = sk.getSlots()[i].attachment;
                if (a < 0) continue;
                const AffineTransform& world = sk.getBones()[size_t(data.slots[i].bone)].world;
                for (Vec2 corner : data.attachments[size_t(a)].corners) {
                    Vec2 p = world.apply(corner);
                    left = std::min(left, p.x), right = std::max(right, p.x);
                    bottom = std::min(bottom, p.y), top = std::max(top, p.y);
                }
            }
        }
        EXPECT_GE(left, -38.5f);
        EXPECT_LE(right, 38.5f);
        EXPECT_GE(bottom, -38.5f);
        EXPECT_LE(top, 38.5f);
    }
}

TEST(GeneratedSounds, EffectsAreShortAndTheTuneLoopsWithoutAJump) {
    const char* effects[] = {"bomb_explode.mp3",   "drop.mp3",          "fix_explodea.mp3", "jewels_hints.mp3",
                             "jewels_matched.mp3", "thunder_flash.mp3", "timewarning.mp3"};
    for (const char* name : effects) {
        assetgen::SoundMaker::Pcm p = assetgen::SoundMaker::synth(name);
        ASSERT_FALSE(p.empty()) << name;
        EXPECT_LT(p.size(), size_t(assetgen::SoundMaker::kRate * 1.5)) << name;
        float peak = 0;
        for (float v : p) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.3f) << name;
        EXPECT_LE(peak, 1.0f) << name;
    }
    assetgen::SoundMaker::Pcm tune = assetgen::SoundMaker::synth("bgm_music2.mp3");
    ASSERT_GT(tune.size(), size_t(assetgen::SoundMaker::kRate * 8));
    float biggestStep = 0;
    for (size_t i = 1; i < tune.size(); ++i) biggestStep = std::max(biggestStep, std::fabs(tune[i] - tune[i - 1]));
    EXPECT_LE(std::fabs(tune.front() - tune.back()), biggestStep);
}

TEST(GeneratedSounds, MissingEncoderFailsWithOneLine) {
    std::vector<std::string> logs;
    setLogSink([&](const std::string& line) { logs.push_back(line); });
    std::string out = testing::TempDir() + "/never.mp3";
    EXPECT_FALSE(assetgen::SoundMaker::encode(assetgen::SoundMaker::synth("drop.mp3"), out,
                                              "/nonexistent/lame-encoder"));
    setLogSink({});
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("lame"), std::string::npos);
}

TEST(WorldMapRoad, RunsThroughEveryButtonFaceAndStaysOnTheMap) {
    std::vector<assetgen::MapPainter::Point> levels =
        assetgen::MapPainter::readLevels(std::string(PQ_FIXTURES) + "/assetgen/map.json");
    ASSERT_EQ(levels.size(), 4u);  // the object with an empty name is not a level
    EXPECT_EQ(levels[1].x, 180);
    std::vector<assetgen::MapPainter::Point> road = assetgen::MapPainter::road(levels);
    for (const auto& l : levels) {
        double nearest = 1e9;
        for (const auto& p : road) nearest = std::min(nearest, std::hypot(p.x - l.x, p.y - (l.y - 46)));
        EXPECT_LT(nearest, 1.0) << "level at " << l.x << ", " << l.y;
    }
    // Levels cover only the bottom here; the road still reaches the top of the map.
    EXPECT_LT(road.back().y, 0);
    // Without a level file the road still winds over the whole strip inside the screen.
    std::vector<assetgen::MapPainter::Point> free = assetgen::MapPainter::road({});
    EXPECT_GT(free.front().y, 12480);
    EXPECT_LT(free.back().y, 0);
    for (const auto& p : free) {
        EXPECT_GT(p.x, 60);
        EXPECT_LT(p.x, 580);
    }
    EXPECT_TRUE(assetgen::MapPainter::readLevels("/nonexistent/map.json").empty());
}

// On the shipped map the road meets each button on its way from the level before to the
// level after, and nowhere else: a course that doubles back under another button would
// read as a wrong turn.
TEST(WorldMapRoad, OnTheShippedMapTouchesEachButtonOnlyBetweenItsNeighbours) {
    std::vector<assetgen::MapPainter::Point> levels =
        assetgen::MapPainter::readLevels(std::string(PQ_DATA_DIR) + "/map.json");
    ASSERT_EQ(levels.size(), 60u);
    std::vector<assetgen::MapPainter::Point> road = assetgen::MapPainter::road(levels);
    // Where the road passes each button's face, in road order.
    std::vector<size_t> at;
    size_t from = 0;
    for (const auto& l : levels) {
        size_t best = from;
        for (size_t k = from; k < road.size(); ++k)
            if (std::hypot(road[k].x - l.x, road[k].y - (l.y - 46)) < std::hypot(road[best].x - l.x, road[best].y - (l.y - 46)))
                best = k;
        EXPECT_LT(std::hypot(road[best].x - l.x, road[best].y - (l.y - 46)), 1.0) << "level " << at.size() + 1;
        at.push_back(best);
        from = best;
    }
    for (size_t j = 0; j < levels.size(); ++j) {
        size_t after = j + 1 < levels.size() ? at[j + 1] : road.size();
        size_t before = j > 0 ? at[j - 1] : 0;
        for (size_t k = 0; k < road.size(); ++k) {
            // The road is 80 wide; the button 104 x 96 on its foot, stars 6 above it.
            double dx = std::max(std::fabs(road[k].x - levels[j].x) - 52, 0.0);
            double dy = std::max({levels[j].y - 102 - road[k].y, road[k].y - levels[j].y, 0.0});
            if (std::hypot(dx, dy) >= 40) continue;
            EXPECT_TRUE(k > before && k < after)
                << "the road passes level " << j + 1 << " at " << road[k].x << ", " << road[k].y;
            if (!(k > before && k < after)) break;
        }
    }
}

}  // namespace
