// Shared by the effect tests: a 640 x 960 director (one design point per pixel) stepped at
// 1/30 s, a renderer that keeps every submitted triangle, pictures made in memory, a log
// capture, and a scratch directory on the search path for plists written on the fly.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../EngineStage.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace fxtest {

using engine::Color4B;
using engine::Vertex;

constexpr float kFrame = 1.0f / 30;

struct Draw {
    const engine::Texture2D* texture;
    std::vector<Vertex> vertices;
    engine::BlendMode blend;
};

class RecordingRenderer : public engine::Renderer {
public:
    std::vector<Draw> draws;
    void beginFrame(Color4B) override { draws.clear(); }
    void drawTriangles(const engine::Texture2D* t, const Vertex* v, size_t n, engine::BlendMode b) override {
        draws.push_back({t, std::vector<Vertex>(v, v + n), b});
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
};

struct Box {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
};

// Bounds of the positions (or, with `uv`, the texture coordinates) of some vertices.
inline Box bounds(const std::vector<Vertex>& vs, bool uv = false) {
    Box b;
    for (const Vertex& v : vs) {
        float x = uv ? v.u : v.x, y = uv ? v.v : v.y;
        b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
        b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
    }
    return b;
}

// Summed area of the triangles.
inline float area(const std::vector<Vertex>& vs) {
    float sum = 0;
    for (size_t i = 0; i + 2 < vs.size(); i += 3) {
        const Vertex &a = vs[i], &b = vs[i + 1], &c = vs[i + 2];
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return sum;
}

// A picture made in memory; pixel(x, y) with y from the top.
inline engine::Texture2D* makeTexture(int w, int h, const std::function<Color4B(int, int)>& pixel) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = pixel(x, y);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return engine::Texture2D::createWithPixels(rgba.data(), w, h);
}

class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink({}); }
    std::vector<std::string> lines;
};

inline std::string fixture(const std::string& name) { return std::string(PQ_FIXTURES) + "/fx/" + name; }

class FxTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::string(PQ_BINARY_DIR) + "/test-scratch/fx-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(fixture("dot.png"), dir + "dot.png",
                                   std::filesystem::copy_options::overwrite_existing);
        engine::FileUtils::getInstance()->setSearchPaths({dir});
        scene = enginetest::startStage(&renderer);
        director = engine::Director::getInstance();
    }
    void TearDown() override {
        enginetest::endStage();
        engine::FileUtils::destroyInstance();
        std::filesystem::remove_all(dir);
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director->mainLoop(dt);
    }
    // Everything drawn in the last frame, one list.
    std::vector<Vertex> drawn() const {
        std::vector<Vertex> all;
        for (const Draw& d : renderer.draws) all.insert(all.end(), d.vertices.begin(), d.vertices.end());
        return all;
    }
    // Writes a particle plist into the scratch directory: `keys` over a quiet base emitter
    // (one still, white, 10-point particle per second that lives 100 s).
    std::string writeEmitter(const std::string& name, const std::map<std::string, std::string>& keys) {
        std::map<std::string, std::string> all = {
            {"maxParticles", "100"}, {"duration", "-1"},     {"emitterType", "0"},
            {"particleLifespan", "100"},                     {"startParticleSize", "10"},
            {"finishParticleSize", "10"},                    {"startColorRed", "1"},
            {"startColorGreen", "1"},  {"startColorBlue", "1"}, {"startColorAlpha", "1"},
            {"finishColorRed", "1"},   {"finishColorGreen", "1"}, {"finishColorBlue", "1"},
            {"finishColorAlpha", "1"}, {"blendFuncSource", "770"}, {"blendFuncDestination", "771"},
            {"textureFileName", "dot.png"}};
        for (const auto& [k, v] : keys) {
            if (v.empty()) {
                all.erase(k);
            } else {
                all[k] = v;
            }
        }
        std::ofstream out(dir + name);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (const auto& [k, v] : all) {
            bool text = k == "textureFileName" || k == "textureImageData";
            out << "  <key>" << k << "</key><" << (text ? "string" : "real") << ">" << v << "</"
                << (text ? "string" : "real") << ">\n";
        }
        out << "</dict>\n</plist>\n";
        return name;
    }

    std::string dir;
    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    RecordingRenderer renderer;
};

}  // namespace fxtest
