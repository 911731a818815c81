#include "engine/platform/Application.h"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/backend/NullRenderer.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/backend/SoftwareRenderer.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Services.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// A frame that took far longer than planned (a debugger stop, a dragged window) must not
// make every action jump to its end at once.
constexpr double kMaxFrameSeconds = 0.25;

// Without a window, frames run back to back; a picture asked for in one frame is decoded
// before the next, as if the frame had taken real time, so every run looks the same.
void stepDeterministic(float dt) {
    TextureCache::getInstance()->waitForAsyncLoads();
    Director::getInstance()->mainLoop(dt);
    TextureCache::getInstance()->waitForAsyncLoads();
}

bool isBackKey(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK; }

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

int Application::run(const AppConfig& config) {
    if (!config.screenshotPath.empty()) return runOffscreen(config);
    if (config.headless) return runHeadless(config);
    return runWindow(config);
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

int Application::runWindow(const AppConfig& config) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        log("application: SDL could not start: %s", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          config.width, config.height, SDL_WINDOW_SHOWN);
    if (!window) {
        log("application: no window: %s", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) {
        log("application: no renderer: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    int status = 0;
    {
        SdlRenderer renderer(sdl);
        Director* director = Director::getInstance();
        director->setRenderer(&renderer);

        // Sound is optional: without a device the game plays silently.
        if (auto mixer = SdlMixerAudio::create(
                [](const std::string& name) { return FileUtils::getInstance()->fullPathForFilename(name); })) {
            AudioEngine::getInstance()->setBackend(std::move(mixer));
        }

        if (!launch(config)) status = 1;
        bool mouseDown = false;
        bool inBackground = false;
        Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        while (status == 0 && !director->hasEnded()) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                    case SDL_QUIT:
                        director->end();
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                        if (e.button.button == SDL_BUTTON_LEFT && !mouseDown) {
                            mouseDown = true;
                            director->dispatchTouch(0, 0, director->convertToGL({float(e.button.x), float(e.button.y)}));
                        }
                        break;
                    case SDL_MOUSEMOTION:
                        if (mouseDown) {
                            director->dispatchTouch(1, 0, director->convertToGL({float(e.motion.x), float(e.motion.y)}));
                        }
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                            mouseDown = false;
                            director->dispatchTouch(2, 0, director->convertToGL({float(e.button.x), float(e.button.y)}));
                        }
                        break;
                    case SDL_KEYUP:
                        if (isBackKey(e.key.keysym.sym)) director->dispatchBackKey();
                        break;
                    case SDL_WINDOWEVENT:
                        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !inBackground) {
                            inBackground = true;
                            applicationDidEnterBackground();
                        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && inBackground) {
                            inBackground = false;
                            applicationWillEnterForeground();
                        }
                        break;
                    default:
                        break;
                }
            }
            Uint64 now = SDL_GetPerformanceCounter();
            double elapsed = double(now - last) / double(freq);
            double interval = director->getAnimationInterval();
            if (elapsed < interval) {
                SDL_Delay(static_cast<Uint32>((interval - elapsed) * 1000));
                continue;
            }
            last = now;
            director->mainLoop(static_cast<float>(std::min(elapsed, kMaxFrameSeconds)));
        }
        // The last frame ran the scene's exit; every picture is freed while the renderer
        // that holds its upload still exists.
        director->mainLoop(0);
        resetServices();
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

void shutdownEngine() { resetServices(); }

}  // namespace engine
