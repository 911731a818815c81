// The runs without a window. The windowed one is in ApplicationWindow.cpp, so that a
// program that never opens a window (the simulator) does not load the sound libraries.
#include "engine/platform/Application.h"

#include <algorithm>

#include "engine/backend/NullRenderer.h"
#include "engine/backend/SoftwareRenderer.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Services.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// Without a window, frames run back to back; a picture asked for in one frame is decoded
// before the next, as if the frame had taken real time, so every run looks the same.
void stepDeterministic(float dt) {
    TextureCache::getInstance()->waitForAsyncLoads();
    Director::getInstance()->mainLoop(dt);
    TextureCache::getInstance()->waitForAsyncLoads();
}

}  // namespace

bool Application::launch(const AppConfig& config) {
    Director* director = Director::getInstance();
    director->setFrameSize(static_cast<float>(config.width), static_cast<float>(config.height));
    if (!applicationDidFinishLaunching()) {
        log("application: the first scene could not be built");
        return false;
    }
    return true;
}

int Application::runHeadless(const AppConfig& config) {
    NullRenderer renderer;
    Director* director = Director::getInstance();
    director->setRenderer(&renderer);
    int status = launch(config) ? 0 : 1;
    float dt = static_cast<float>(director->getAnimationInterval());
    for (int i = 0; status == 0 && i < config.frames && !director->hasEnded(); ++i) stepDeterministic(dt);
    director->setRenderer(nullptr);
    return status;
}

int Application::runOffscreen(const AppConfig& config) {
    // Only the last frame is rasterised: the others step the game exactly as a window
    // would, through the null renderer, so a screenshot costs one software frame.
    NullRenderer null;
    SoftwareRenderer software;
    Director* director = Director::getInstance();
    director->setRenderer(&null);
    if (!launch(config)) {
        director->setRenderer(nullptr);
        return 1;
    }
    float dt = static_cast<float>(director->getAnimationInterval());
    int frames = std::max(1, config.frames);
    for (int i = 0; i < frames - 1 && !director->hasEnded(); ++i) stepDeterministic(dt);
    director->setRenderer(&software);
    stepDeterministic(dt);
    director->setRenderer(nullptr);
    if (!software.savePNG(config.screenshotPath)) return 1;
    log("application: wrote %s (%dx%d)", config.screenshotPath.c_str(), software.frameWidth(),
                software.frameHeight());
    return 0;
}

void shutdownEngine() { resetServices(); }

}  // namespace engine
