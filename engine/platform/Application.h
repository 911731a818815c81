// The application shell: one frame loop for the three ways the game runs.
//   - a real window (SDL): mouse = finger (touch id 0), Escape / Backspace = back key,
//     minimising = going to the background;
//   - offscreen: draws `frames` frames with the software renderer and saves a PNG;
//   - headless: steps frames with the null renderer (the simulator drives its own loop).
// The game derives from Application and builds its first scene in
// applicationDidFinishLaunching().
#pragma once

#include <string>

namespace engine {

struct AppConfig {
    int width = 640;
    int height = 960;
    std::string screenshotPath;  // offscreen mode when set
    int frames = 30;             // frames before the screenshot (or the headless run) ends
    bool headless = false;
    std::string title = "Pebble Quest";
};

class Application {
public:
    virtual ~Application() = default;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Returns the process exit status. In a window, the run ends with resetServices(): the
    // pictures belong to the window's renderer and go with it.
    int run(const AppConfig& config);

private:
    int runWindow(const AppConfig& config);
    int runOffscreen(const AppConfig& config);
    int runHeadless(const AppConfig& config);
    bool launch(const AppConfig& config);
};

// resetServices() (engine/platform/Services.h) under its older name; call once at exit.
void shutdownEngine();

}  // namespace engine
