// Shared by the render and text tests: pictures written on the fly into a scratch directory,
// a log capture, and a 100 x 100 director whose frames go to the software renderer
// (design point (x, y) covers pixel column x and row 99 - y).
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../EngineStage.h"
#include "engine/backend/SoftwareRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace rendertest {

using engine::Color4B;

// The path ends in a slash, so callers append file names directly. Calling it again in the same
// process gives the same directory, and one that already exists is no error.
inline std::string scratchDir() {
    std::string dir = std::string(PQ_BINARY_DIR) + "/test-scratch/render-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(dir);
    return dir;
}

// Asks pixel for each colour, with y = 0 as the top row of the picture, the opposite of the upward
// design y. The ASSERT leaves only this function: a failed write marks the test as failed, but the
// caller carries on.
inline void writePng(const std::string& path, int w, int h, const std::function<Color4B(int x, int y)>& pixel) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = pixel(x, y);
            // Four bytes per pixel, rows packed without gaps: with w = 40, pixel (20, 1) starts at
            // byte (40 + 20) * 4 = 240.
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    png_image image;
    // libpng's simplified API expects the struct zeroed, with version set, before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    // The zeros ask for no 8-bit conversion and a row stride worked out from the width, which fits
    // the packed buffer.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) << path;
}

inline void writeSolidPng(const std::string& path, int w, int h, Color4B c) {
    writePng(path, w, h, [c](int, int) { return c; });
}

// Collects log lines for as long as it lives. The sink holds this object's address, so keep it in
// one scope and do not copy it. The destructor installs an empty sink rather than the previous
// one, so captures must not be nested.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink({}); }
    std::vector<std::string> lines;
};

// Compares each channel, alpha included, within tolerance: with 2, 250 matches 252 but not 253.
// The int casts make a failure print numbers instead of characters.
inline testing::AssertionResult sameColor(Color4B got, Color4B want, int tolerance = 0) {
    auto near = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    if (near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b) && near(got.a, want.a))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                       << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                       << int(want.b) << "," << int(want.a) << ")";
}

// Pictures resolve from the scratch directory; every singleton is torn down afterwards.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = scratchDir();
        engine::FileUtils::getInstance()->setSearchPaths({dir});
        scene = enginetest::startStage(&renderer, 100, 100);
        director = engine::Director::getInstance();
    }
    void TearDown() override {
        // Ends the stage while renderer, which it was given by address, is still alive as a member
        // of this fixture.
        enginetest::endStage();
        engine::FileUtils::destroyInstance();
        std::filesystem::remove_all(dir);
    }
    // Pixels read through at() show the last frame drawn, so call this after changing the scene.
    void frame() { director->mainLoop(1.0f / 30); }
    // The pixel under design point (x, y).
    Color4B at(int x, int y) const { return renderer.pixelAt(x, 99 - y); }

    std::string dir;
    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    engine::SoftwareRenderer renderer;
};

}  // namespace rendertest
