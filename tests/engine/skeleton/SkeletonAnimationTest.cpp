// Skeletal animation: callback order and timing, queueing, listeners that change the
// animation or remove the node, interpolated poses, tint, and bad files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace engine;

namespace {

const std::string kDir = std::string(PQ_FIXTURES) + "/skeleton/hero/";
constexpr float kFrame = 1.0f / 30;

class CaptureRenderer : public Renderer {
public:
    std::vector<Vertex> vertices;
    void beginFrame(Color4B) override { vertices.clear(); }
    void drawTriangles(const Texture2D*, const Vertex* v, size_t n, BlendMode) override {
        vertices.insert(vertices.end(), v, v + n);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
};

class SkeletonAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogSink([this](const std::string& line) { logs.push_back(line); });
        std::vector<uint8_t> pixels(64 * 64 * 4, 255);
        TextureCache::getInstance()->addTexture(Texture2D::createWithPixels(pixels.data(), 64, 64),
                                                kDir + "skeleton.png");
    }
    void TearDown() override {
        Director::destroyInstance();
        AutoreleasePool::instance().drain();
        TextureCache::destroyInstance();
        AutoreleasePool::instance().drain();
        setLogSink({});
    }

    SkeletonAnimation* load(float scale = 1) {
        SkeletonAnimation* s = SkeletonAnimation::createWithFile(kDir + "skeleton.json", kDir + "skeleton.atlas", scale);
        if (s) record(s);
        return s;
    }

    // Callbacks as "f<frame> <type> <animation> [details]".
    void record(SkeletonAnimation* s) {
        s->setAnimationListener([this](SkeletonAnimation*, int track, SkeletonAnimation::EventType type,
                                       const std::string& name, const SkeletonAnimation::Event* e, int loops) {
            static const char* kNames[] = {"start", "end", "complete", "event"};
            char line[160];
            std::snprintf(line, sizeof line, "f%d t%d %s %s", frame, track, kNames[static_cast<int>(type)], name.c_str());
            std::string text = line;
            if (type == SkeletonAnimation::EventType::Complete) text.append(" ").append(std::to_string(loops));
            if (e) {
                std::snprintf(line, sizeof line, " %s %d %g %s", e->name.c_str(), e->intValue, e->floatValue,
                              e->stringValue.c_str());
                text += line;
            }
            calls.push_back(text);
            if (onCall) onCall(type, name);
        });
    }

    void frames(SkeletonAnimation* s, int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            s->update(kFrame);
        }
    }

    std::vector<std::string> logs, calls;
    std::function<void(SkeletonAnimation::EventType, const std::string&)> onCall;
    int frame = 0;
};

using Calls = std::vector<std::string>;

TEST_F(SkeletonAnimationTest, LoopFiresStartEventsCompletePerLoopAndEndOnReplacement) {
    SkeletonAnimation* s = load();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(100, 200));
    ASSERT_TRUE(s->setAnimation(0, "stand", true));
    frames(s, 60);
    ASSERT_TRUE(s->setAnimation(0, "death", false));
    // 1 s loop at 30 fps: the event at 0.5 s lands on frames 15 and 45, the loop ends on 30 and 60.
    EXPECT_EQ(calls, (Calls{"f0 t0 start stand", "f15 t0 event stand step 7 1.5 left", "f30 t0 complete stand 1",
                            "f45 t0 event stand step 7 1.5 left", "f60 t0 complete stand 2", "f60 t0 end stand",
                            "f60 t0 start death"}));
}

TEST_F(SkeletonAnimationTest, NonLoopingRunCompletesThenEndsAndQueuedEntriesFollow) {
    SkeletonAnimation* s = load();
    ASSERT_NE(s, nullptr);
    s->setAnimation(1, "fire", false);
    s->addAnimation(1, "death", false);
    s->addAnimation(1, "stand", true, 0.1f);  // 0.1 s after death starts, cutting it short
    frames(s, 30);
    EXPECT_EQ(calls, (Calls{"f0 t1 start fire", "f1 t1 event fire shoot 1 0 ", "f15 t1 event fire done 2 0 x",
                            "f15 t1 complete fire 1", "f15 t1 end fire", "f15 t1 start death", "f18 t1 end death",
                            "f18 t1 start stand"}));
    ASSERT_NE(s->getCurrent(1), nullptr);
    EXPECT_EQ(s->getCurrent(1)->getAnimationName(), "stand");

    calls.clear();
    s->setAnimation(1, "death", false);
    frames(s, 12);
    EXPECT_EQ(calls, (Calls{"f30 t1 end stand", "f30 t1 start death", "f39 t1 complete death 1", "f39 t1 end death"}));
    EXPECT_EQ(s->getCurrent(1), nullptr);
    EXPECT_EQ(s->getCurrent(0), nullptr);
}

TEST_F(SkeletonAnimationTest, ListenerMayReplaceTheAnimationFromAnyCallback) {
    SkeletonAnimation* s = load();
    ASSERT_NE(s, nullptr);
    // The boss pattern: after "fire" completes, queue "stand"; on an event, replace at once.
    onCall = [s](SkeletonAnimation::EventType type, const std::string& name) {
        if (type == SkeletonAnimation::EventType::Complete && name == "fire") s->addAnimation(0, "stand", true);
        if (type == SkeletonAnimation::EventType::Event && name == "stand") s->setAnimation(0, "fire", false);
        if (type == SkeletonAnimation::EventType::End && name == "fire") s->setAnimation(0, "death", false);
    };
    s->setAnimation(0, "fire", false);
    frames(s, 30);
    // The end callback of "fire" puts "death" on the track before "stand" starts, so "stand"
    // never starts; the "step" event is never reached.
    EXPECT_EQ(calls, (Calls{"f0 t0 start fire", "f1 t0 event fire shoot 1 0 ", "f15 t0 event fire done 2 0 x",
                            "f15 t0 complete fire 1", "f15 t0 end fire", "f15 t0 start death",
                            "f24 t0 complete death 1", "f24 t0 end death"}));

    calls.clear();
    onCall = [s](SkeletonAnimation::EventType type, const std::string&) {
        if (type == SkeletonAnimation::EventType::Event) s->clearTracks();
    };
    s->setAnimation(0, "fire", false);
    frames(s, 20);
    // Cleared inside its first event: nothing more from "fire" (not "done", not complete).
    EXPECT_EQ(calls, (Calls{"f30 t0 start fire", "f31 t0 event fire shoot 1 0 ", "f31 t0 end fire"}));
}

TEST_F(SkeletonAnimationTest, ListenerMayRemoveTheNodeOnStage) {
    Director* d = Director::getInstance();
    d->setFrameSize(640, 960);
    d->setDesignResolutionSize(640, 960, ResolutionPolicy::ExactFit);
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    SkeletonAnimation* s = load();
    ASSERT_NE(s, nullptr);
    scene->addChild(s);
    onCall = [s](SkeletonAnimation::EventType type, const std::string&) {
        if (type == SkeletonAnimation::EventType::Event) s->removeFromParent();
    };
    s->setAnimation(0, "stand", true);
    s->setTimeScale(2);  // the event at 0.5 s comes after 0.25 s
    for (int i = 0; i < 20; ++i) {
        ++frame;
        d->mainLoop(kFrame);
    }
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Driven by the scheduler from the first frame on stage: 0.5 s at double speed is crossed
    // on frame 8 (8 x 2/30 s); the node is gone after that, so nothing else fires.
    EXPECT_EQ(calls, (Calls{"f0 t0 start stand", "f8 t0 event stand step 7 1.5 left"}));
}

TEST_F(SkeletonAnimationTest, BonesFollowInterpolatedTimelines) {
    SkeletonAnimation* s = load(0.5f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(50, 100));
    s->setAnimation(0, "stand", true);
    s->update(0.5f);
    // Translate keys (0,0) -> (10,20) over 1 s, halfway and at half scale: (2.5, 5) on top
    // of the setup (0, 5).
    const Skeleton::BonePose* body = s->getSkeleton().findBone("body");
    const Skeleton::BonePose* arm = s->getSkeleton().findBone("arm");
    ASSERT_TRUE(body && arm);
    EXPECT_NEAR(body->world.tx, 2.5f, 1e-4f);
    EXPECT_NEAR(body->world.ty, 10.0f, 1e-4f);
    // The arm sits 10 to the right of the body, turned 90 degrees counter-clockwise.
    EXPECT_NEAR(arm->world.tx, 12.5f, 1e-4f);
    EXPECT_NEAR(arm->world.ty, 10.0f, 1e-4f);
    EXPECT_NEAR(arm->world.apply(Vec2(1, 0)).y - arm->world.ty, 1.0f, 1e-4f);

    s->setAnimation(0, "fire", false);
    s->update(0.25f);
    // Rotate keys 0 -> -90 over 0.5 s: -45 on top of the setup 90.
    Vec2 tip = arm->world.apply(Vec2(1, 0)) - Vec2(arm->world.tx, arm->world.ty);
    EXPECT_NEAR(tip.x, 0.7071f, 1e-3f);
    EXPECT_NEAR(tip.y, 0.7071f, 1e-3f);
}

TEST_F(SkeletonAnimationTest, TintAndOpacityReachEverySlot) {
    SkeletonAnimation* s = load();
    ASSERT_NE(s, nullptr);
    s->setColor({100, 150, 200});
    s->setOpacity(128);
    CaptureRenderer r;
    r.beginFrame({});
    s->visit(r, AffineTransform::identity(), 255, colors::WHITE);
    ASSERT_EQ(r.vertices.size(), 12u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(r.vertices[i].color, (Color4B{100, 150, 200, 128}));  // white body
    for (size_t i = 6; i < 12; ++i) EXPECT_EQ(r.vertices[i].color, (Color4B{100, 0, 0, 128}));    // red arm

    // "fire" fades the arm's colour and, from 0.25 s, takes its attachment away.
    s->setAnimation(0, "fire", false);
    s->update(0.2f);
    r.beginFrame({});
    s->visit(r, AffineTransform::identity(), 255, colors::WHITE);
    ASSERT_EQ(r.vertices.size(), 12u);
    // The keyed colour (40 % of the way from white to clear: 153 per channel) replaces the
    // slot's red, then takes the tint: 153 x (100, 150, 200) / 255, alpha 153 x 128 / 255.
    EXPECT_EQ(r.vertices[6].color, (Color4B{60, 90, 120, 76}));
    s->update(0.1f);
    r.beginFrame({});
    s->visit(r, AffineTransform::identity(), 255, colors::WHITE);
    EXPECT_EQ(r.vertices.size(), 6u);
}

TEST_F(SkeletonAnimationTest, UnknownAnimationOrTrackIsRefused) {
    SkeletonAnimation* s = load();
    ASSERT_NE(s, nullptr);
    logs.clear();
    EXPECT_FALSE(s->setAnimation(0, "jump", true));
    EXPECT_FALSE(s->addAnimation(0, "jump", true));
    EXPECT_FALSE(s->setAnimation(-1, "stand", true));
    EXPECT_FALSE(s->setAnimation(16, "stand", true));
    EXPECT_EQ(s->getCurrent(0), nullptr);
    EXPECT_EQ(s->getCurrent(99), nullptr);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(logs.size(), 4u);
}

TEST_F(SkeletonAnimationTest, BadFilesGiveNullAndOneLogLine) {
    namespace fs = std::filesystem;
    const std::string atlas = "page.png\nbody\n  xy: 0, 0\n  size: 4, 4\n";
    const std::string bones = R"("bones": [{"name": "root"}])";
    struct Case {
        const char* name;
        std::string atlas, json;
    };
    const std::vector<Case> cases = {
        {"noatlas", "", "{" + bones + "}"},
        {"nojson", atlas, ""},
        {"badjson", atlas, "{\"bones\": ["},
        {"emptyatlas", "\n\n", "{" + bones + "}"},
        {"regionsize", "page.png\nbody\n  xy: 0, 0\n", "{" + bones + "}"},
        {"nobones", atlas, "{\"bones\": []}"},
        {"parentlater", atlas, R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})"},
        {"slotbone", atlas, "{" + bones + R"(, "slots": [{"name": "s", "bone": "nope"}]})"},
        {"region", atlas, "{" + bones + R"(, "attachments": {"arm": {"region": "arm"}}})"},
        {"colour", atlas, "{" + bones + R"(, "slots": [{"name": "s", "bone": "root", "color": "red"}]})"},
        {"order", atlas, "{" + bones + R"(, "animations": {"a": {"bones": {"root": {"rotate": [[1, 0], [0.5, 1]]}}}}})"},
        {"keysize", atlas, "{" + bones + R"(, "animations": {"a": {"bones": {"root": {"translate": [[0, 1]]}}}}})"},
        {"event", atlas, "{" + bones + R"(, "animations": {"a": {"events": [[0, 5]]}}})"},
        {"number", atlas, R"({"bones": [{"name": "root", "x": "left"}]})"},
    };
    fs::path dir = fs::path(testing::TempDir()) / "pq_skeleton_bad";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(dir / c.name);
        std::string atlasFile = (dir / c.name / "skeleton.atlas").string();
        std::string jsonFile = (dir / c.name / "skeleton.json").string();
        fs::remove(atlasFile);
        fs::remove(jsonFile);
        if (!c.atlas.empty()) std::ofstream(atlasFile) << c.atlas;
        if (!c.json.empty()) std::ofstream(jsonFile) << c.json;
        logs.clear();
        EXPECT_EQ(SkeletonAnimation::createWithFile(jsonFile, atlasFile), nullptr);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(c.name), std::string::npos) << logs[0];
    }
}

}  // namespace
