// The windowed run: SDL's window, renderer, events and sound. Kept apart from the runs
// without a window so that only programs that open one link the sound libraries.
#include <SDL.h>

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/platform/Services.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// A frame that took far longer than planned (a debugger stop, a dragged window) must not
// make every action jump to its end at once.
constexpr double kMaxFrameSeconds = 0.25;

// SDLK_AC_BACK is the code SDL gives the Android back button, so it takes the same path as the two
// desktop keys.
bool isBackKey(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK; }

}  // namespace

// A screenshot path wins over headless: with both set, the offscreen run is taken. A window opens
// only when neither is set.
int Application::run(const AppConfig& config) {
    if (!config.screenshotPath.empty()) return runOffscreen(config);
    if (config.headless) return runHeadless(config);
    return runWindow(config);
}

// Returns 1 when SDL, the window, the renderer or the first scene cannot be had, otherwise 0. Each
// early return undoes just what was already made, in reverse order, so a new setup step needs its
// undo in the returns after it.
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
    // The fallback is asked for without vsync; the loop below paces frames by the clock, so it
    // does not depend on it.
    if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) {
        log("application: no renderer: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    int status = 0;
    {
        // The enclosing block ends this object's life before SDL_DestroyRenderer frees the
        // renderer it was given.
        SdlRenderer renderer(sdl);
        Director* director = Director::getInstance();
        director->setRenderer(&renderer);

        // Sound is optional: without a device the game plays silently.
        if (auto mixer = SdlMixerAudio::create(
                [](const std::string& name) { return FileUtils::getInstance()->fullPathForFilename(name); })) {
            AudioEngine::getInstance()->setBackend(std::move(mixer));
        }

        // A failed launch skips the loop but still goes through the teardown below.
        if (!launch(config)) status = 1;
        // True from a left press to its release, so moves with no button held send no touch and a
        // release is sent only after its press.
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
                            // The first argument is the phase: 0 for a press, 1 for a move, 2 for
                            // a release.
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
                    // Acting on release gives one back step per press, since a held key repeats
                    // only its key-down event.
                    case SDL_KEYUP:
                        if (isBackKey(e.key.keysym.sym)) director->dispatchBackKey();
                        break;
                    case SDL_WINDOWEVENT:
                        // The flag pairs the two calls: SDL also reports RESTORED when a maximised
                        // window returns to its size, which is no return from the background.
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
            // Too early for a frame: last stays put, so the wait counts towards the next step.
            // With an interval of 1/60 s and 10 ms elapsed, 6.67 ms remain and the cast gives a 6
            // ms delay; below 1 ms it gives 0 and events are polled again at once.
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

}  // namespace engine
