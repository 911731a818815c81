// The game's application object: the launch (frame rate, design resolution, random seed,
// first scene) and what the game does when the app goes to the background and comes back.
// Exactly one exists for the life of the process.
#pragma once
#include "engine/platform/Application.h"

class GameApplication : public engine::Application {
public:
    // firstLevel > 0 opens that level at launch instead of the first scene.
    explicit GameApplication(int firstLevel = 0) : firstLevel_(firstLevel) {}
    enum class FirstScene { Home, Map };
    // Without a first level: the home screen (default) or the world map.
    void setFirstScene(FirstScene s) { firstScene_ = s; }
    void setFirstLevel(int level) { firstLevel_ = level; }
    // Offscreen runs step frames without waiting for the picture decoder, so a fixed frame
    // count would catch the level still loading; they decode the level's pictures up front.
    void setPreloadPictures(bool on) { preloadPictures_ = on; }
    ~GameApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    int firstLevel_;
    FirstScene firstScene_ = FirstScene::Home;
    bool preloadPictures_ = false;
};
