// The particle system: loading and rejecting plists, how many particles live when, how one
// particle moves and changes, where emitted particles stay when the emitter moves, and the
// end of a finite system.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "FxTestSupport.h"
#include "engine/fx/ParticleSystemQuad.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using fxtest::bounds;
using fxtest::FxTest;

namespace {
// Tests that go on using an emitter after it leaves the tree hold a reference of their own; the
// others drop the raw pointer once they remove it.
class ParticleSystemTest : public FxTest {
protected:
    // A failed load is reported here but does not end the test, since gtest's ASSERT macros need a
    // function returning void. Callers that go on to use the pointer therefore check it for null
    // themselves.
    ParticleSystemQuad* add(const std::string& plist, Node* parent = nullptr) {
        ParticleSystemQuad* p = ParticleSystemQuad::create(plist);
        EXPECT_NE(p, nullptr) << plist;
        if (p) (parent ? parent : scene)->addChild(p);
        return p;
    }
    // Steps until the first particle exists (at most 10 s); false if it never comes.
    bool waitForFirst(ParticleSystemQuad* p) {
        // An emitter with one particle and a 2 s life emits once per 60 frames, so tests count
        // from the particle's appearance instead of from a fixed frame.
        for (int i = 0; i < 300 && p->getParticleCount() == 0; ++i) frames(1);
        // Also false when several particles appear in the same frame, because the callers follow
        // exactly one.
        return p->getParticleCount() == 1;
    }
};

// Writes an opaque white square. A failed ASSERT returns from this helper only, so the calling
// test carries on with the failure recorded.
void writeSolidPng(const std::string& path, int size) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 255);
    png_image image;
    // libpng's simplified API expects the struct zeroed and its version set before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = size;
    image.height = size;
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, which matches the buffer of size * size * 4
    // bytes.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) << path;
}
}  // namespace

TEST_F(ParticleSystemTest, LoadsADesignerPlistWithItsPictureBesideIt) {
    ParticleSystemQuad* p = add(fxtest::fixture("burst.plist"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTotalParticles(), 24u);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    // The rate is derived as maximum particles over lifespan: 24 / 0.6 = 40 per second, or about
    // 20 particles in the 0.5 s duration.
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 24 / 0.6f);
    EXPECT_EQ(p->getBlendMode(), BlendMode::Alpha);
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getPositionType(), ParticleSystemQuad::PositionType::FREE);
    EXPECT_EQ(p->getContentSize(), Size());

    ParticleSystemQuad* additive = add(writeEmitter("add.plist", {{"blendFuncDestination", "1"}}));
    ASSERT_NE(additive, nullptr);
    EXPECT_EQ(additive->getBlendMode(), BlendMode::Additive);
}

// The pictures differ only in width as far as the checks go: 8 for the one beside the plist, 4 for
// the one found by searching. The width therefore tells which file was loaded.
TEST_F(ParticleSystemTest, PictureBesideThePlistWinsOverTheSearchPath) {
    // The directory has to exist before the picture and the plist are written, as neither file
    // write creates it.
    std::filesystem::create_directories(dir + "sub");
    writeSolidPng(dir + "sub/dot.png", 8);
    writeEmitter("sub/emitter.plist", {});
    writeEmitter("emitter.plist", {});
    ParticleSystemQuad* beside = add("sub/emitter.plist");
    ParticleSystemQuad* searched = add("emitter.plist");
    ASSERT_TRUE(beside && searched);
    EXPECT_EQ(beside->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(searched->getTexture()->getPixelsWide(), 4);
}

TEST_F(ParticleSystemTest, BadPlistGivesNullAndOneLineNamingIt) {
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is loaded.
        std::ofstream(dir + "array.plist") << "<plist version=\"1.0\"><array/></plist>";
    }
    const struct {
        std::string file;
        // Left empty for files that exist already or are meant to be absent; the loop writes a
        // plist only when there are keys.
        std::map<std::string, std::string> keys;  // for a written emitter
    } cases[] = {
        {"missing.plist", {}},
        {fxtest::fixture("malformed.plist"), {}},
        {"array.plist", {}},
        {"zero.plist", {{"maxParticles", "0"}}},
        {"nolife.plist", {{"particleLifespan", "0"}}},
        {"type.plist", {{"emitterType", "2"}}},
        {"nopicture.plist", {{"textureFileName", ""}}},
        {"embedded.plist", {{"textureFileName", ""}, {"textureImageData", "H4sIAAAA"}}},
        {"lostpicture.plist", {{"textureFileName", "nothing.png"}}},
    };
    for (const auto& c : cases) {
        if (!c.keys.empty()) writeEmitter(c.file, c.keys);
        // Created anew for each case and after the plist is written, so the count covers just the
        // one load.
        fxtest::LogCapture logs;
        EXPECT_EQ(ParticleSystemQuad::create(c.file), nullptr) << c.file;
        ASSERT_EQ(logs.lines.size(), 1u) << c.file;
        // The plist has to be named even when the missing thing is its picture, as with
        // lostpicture.plist.
        EXPECT_NE(logs.lines[0].find(c.file), std::string::npos) << logs.lines[0];
    }
}

TEST_F(ParticleSystemTest, EmitsAtMaxParticlesPerLifespan) {
    // 100 particles living 10 s: 10 per second.
    ParticleSystemQuad* p = add(writeEmitter("steady.plist", {{"particleLifespan", "10"}}));
    ASSERT_NE(p, nullptr);
    const struct {
        int frames;
        // A tolerance of one particle allows for a birth or death falling on either side of a
        // frame boundary.
        size_t expected;
    } checkpoints[] = {{30, 10}, {120, 50}, {150, 100}};  // cumulative: 1 s, 5 s, 10 s
    for (const auto& c : checkpoints) {
        frames(c.frames);
        EXPECT_NEAR(static_cast<double>(p->getParticleCount()), static_cast<double>(c.expected), 1.0) << c.frames;
    }
    frames(60);  // steady: births and deaths balance, never above the maximum
    EXPECT_LE(p->getParticleCount(), 100u);
    EXPECT_GE(p->getParticleCount(), 98u);
    ASSERT_FALSE(renderer.draws.empty());
    // Two triangles per particle, all in the first draw: 100 particles give 600 vertices.
    EXPECT_EQ(renderer.draws[0].vertices.size(), p->getParticleCount() * 6);
}

// At 40 per second and a mean life of 0.6 s the average sits right at 24, so longer lives would
// push the count over without a cap.
TEST_F(ParticleSystemTest, NeverMoreThanMaxParticlesEvenWhenSomeLiveLonger) {
    ParticleSystemQuad* p = add(writeEmitter(
        "long.plist", {{"maxParticles", "24"}, {"particleLifespan", "0.6"}, {"particleLifespanVariance", "0.5"}}));
    ASSERT_NE(p, nullptr);
    size_t most = 0;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        ASSERT_LE(p->getParticleCount(), 24u) << "frame " << i;
        most = std::max(most, p->getParticleCount());
    }
    // Reaching the maximum shows that the limit was really met, not that too few were emitted.
    EXPECT_EQ(most, 24u);
}

// One particle from an emitter at (300, 400), followed for 15 frames (0.5 s) after it
// appears (its first frame included).
TEST_F(ParticleSystemTest, OneParticleMovesAndChangesAsConfigured) {
    const float g = 100, dt = fxtest::kFrame;
    const struct {
        const char* name;
        std::map<std::string, std::string> keys;
        float dx, dy, size;
        uint8_t alpha;
    } cases[] = {
        {"east", {{"speed", "100"}, {"angle", "0"}}, 50, 0, 10, 255},
        {"north", {{"speed", "100"}, {"angle", "90"}}, 0, 50, 10, 255},
        // Velocity first, then position, each frame: y = -g dt^2 n (n + 1) / 2.
        {"falling", {{"gravityy", "-100"}}, 0, -g * dt * dt * 15 * 16 / 2, 10, 255},
        {"growing", {{"finishParticleSize", "30"}, {"finishColorAlpha", "0"}}, 0, 0, 15, 191},
        {"same size", {{"finishParticleSize", "-1"}, {"startParticleSize", "12"}}, 0, 0, 12, 255},
        {"orbit", {{"emitterType", "1"}, {"maxRadius", "40"}, {"angle", "0"}}, -40, 0, 10, 255},
        {"orbit up", {{"emitterType", "1"}, {"maxRadius", "40"}, {"angle", "90"}}, 0, -40, 10, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> keys = c.keys;
        // Set after copying the case's keys, so these two hold for the whole table. With one slot,
        // no second particle can widen the bounds.
        keys["maxParticles"] = "1";
        keys["particleLifespan"] = "2";
        ParticleSystemQuad* p = add(writeEmitter(std::string(c.name) + ".plist", keys));
        ASSERT_NE(p, nullptr);
        p->setPosition(300, 400);
        ASSERT_TRUE(waitForFirst(p));
        frames(14);
        ASSERT_EQ(renderer.draws.size(), 1u);
        // The quad is centred on its particle, so the middle of the bounds is the position and
        // their width is the size.
        fxtest::Box at = bounds(renderer.draws[0].vertices);
        EXPECT_NEAR((at.minX + at.maxX) / 2, 300 + c.dx, 0.01f);
        EXPECT_NEAR((at.minY + at.maxY) / 2, 400 + c.dy, 0.01f);
        EXPECT_NEAR(at.maxX - at.minX, c.size, 0.01f);
        EXPECT_NEAR(renderer.draws[0].vertices[0].color.a, c.alpha, 1);
        // Takes this emitter out so that the next case again finds a single draw.
        p->removeFromParent();
    }
}

// After emission the emitter moves by (50, 0) inside a holder that moves by (0, 30).
TEST_F(ParticleSystemTest, PositionTypeDecidesWhereEmittedParticlesStay) {
    using PT = ParticleSystemQuad::PositionType;
    const struct {
        PT type;
        float x, y;
    } cases[] = {{PT::FREE, 300, 400}, {PT::RELATIVE, 300, 430}, {PT::GROUPED, 350, 430}};
    writeEmitter("still.plist", {{"maxParticles", "1"}, {"particleLifespan", "2"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Node* holder = Node::create();
        scene->addChild(holder);
        ParticleSystemQuad* p = add("still.plist", holder);
        ASSERT_NE(p, nullptr);
        p->setPositionType(c.type);
        p->setPosition(300, 400);
        ASSERT_TRUE(waitForFirst(p));
        p->setPosition(350, 400);
        holder->setPosition(0, 30);
        frames(1);
        fxtest::Box at = bounds(drawn());
        EXPECT_NEAR((at.minX + at.maxX) / 2, c.x, 0.01f);
        EXPECT_NEAR((at.minY + at.maxY) / 2, c.y, 0.01f);
        holder->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, FiniteSystemStopsAndAutoRemovesOnceItsParticlesDie) {
    for (bool autoRemove : {true, false}) {
        SCOPED_TRACE(autoRemove);
        // The extra reference keeps the emitter alive after it removes itself, so its count and
        // parent can still be read.
        RefPtr<ParticleSystemQuad> p(add(fxtest::fixture("burst.plist")));
        ASSERT_TRUE(p);
        p->setAutoRemoveOnFinish(autoRemove);
        frames(12);  // 0.4 s
        EXPECT_TRUE(p->isActive());
        EXPECT_GT(p->getParticleCount(), 10u);
        frames(6);  // 0.6 s: past the duration, particles still flying
        EXPECT_FALSE(p->isActive());
        EXPECT_GT(p->getParticleCount(), 0u);
        EXPECT_EQ(p->getParent(), scene);
        frames(27);  // 1.5 s: the longest life is 0.8 s after the last emission at 0.5 s
        EXPECT_EQ(p->getParticleCount(), 0u);
        // Covers both settings: gone from the scene with auto-removal, still its child without.
        EXPECT_EQ(p->getParent() == scene, !autoRemove);
        if (!autoRemove) p->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, StopKeepsTheLivingAndResetStartsOver) {
    ParticleSystemQuad* p = add(writeEmitter("steady.plist", {{"particleLifespan", "10"}}));
    ASSERT_NE(p, nullptr);
    frames(30);
    size_t alive = p->getParticleCount();
    EXPECT_GE(alive, 9u);
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    frames(30);
    // Exact equality works because lives of 10 s outlast the 2 s run so far: nothing is born after
    // the stop and nothing dies.
    EXPECT_EQ(p->getParticleCount(), alive);
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    // Checked before another frame runs, so the reset itself must clear the living particles.
    EXPECT_EQ(p->getParticleCount(), 0u);
    frames(30);
    EXPECT_NEAR(static_cast<double>(p->getParticleCount()), 10.0, 1.0);
}

TEST_F(ParticleSystemTest, SameSeedReplaysTheSameParticles) {
    auto run = [this](long seed) {
        // Restarts the process-wide drand48 sequence, so what earlier runs drew from it does not
        // matter.
        srand48(seed);
        ParticleSystemQuad* p = add(fxtest::fixture("burst.plist"));
        p->setPosition(320, 480);
        frames(10);
        std::vector<Vertex> vs = drawn();
        p->removeFromParent();
        return vs;
    };
    auto same = [](const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            // Compared without tolerance: the same random numbers and the same frame steps must
            // give identical results.
            if (a[i].x != b[i].x || a[i].y != b[i].y || !(a[i].color == b[i].color)) return false;
        }
        return true;
    };
    // The runs happen left to right. The one with another seed shows that the comparison can fail,
    // so equality in the first two means something.
    std::vector<Vertex> first = run(7), again = run(7), other = run(8);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(same(first, again));
    EXPECT_FALSE(same(first, other));
}

TEST_F(ParticleSystemTest, KeepsEmittingWhenAddedAgainAfterRemoval) {
    ParticleSystemQuad* p = add(writeEmitter("steady.plist", {{"particleLifespan", "10"}}));
    ASSERT_NE(p, nullptr);
    // Removal gives up the parent's reference, so this one carries the node until the scene holds
    // it again.
    p->retain();
    p->removeFromParentAndCleanup(true);
    scene->addChild(p);
    p->release();
    frames(30);
    // One second at 10 per second gives about 10; a node that lost its per-frame update on removal
    // would stay at 0.
    EXPECT_GE(p->getParticleCount(), 9u);
}
