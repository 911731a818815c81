// Launch and the background hooks. The design area is always 640 points wide; its height
// follows the screen's shape, so nothing is stretched out of proportion.
// Watch out: "last_time" is written when going to the background because the lives refill
// counts the time away from it.
#include "game/app/GameApplication.h"

#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/Config.h"
#include "game/app/Globals.h"
#include "game/app/SplashScene.h"
#include "game/board/GameScene.h"
#include "game/map/MapLayer.h"
#include "game/map/Progress.h"

GameApplication::~GameApplication() { engine::AudioEngine::end(); }

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / 30);
    engine::Size frame = director->getVisibleSize();
    int designHeight = static_cast<int>(frame.height * 640 / frame.width);
    director->setDesignResolutionSize(640, static_cast<float>(designHeight), engine::ResolutionPolicy::ExactFit);
    srand48(game::randomSeed());
    engine::Scene* first = nullptr;
    // What the first scene writes as it is built (its flags, the lives clock) is one commit.
    engine::UserDefault::Transaction startupWrites(*engine::UserDefault::getInstance());
    if (firstLevel_ > 0) {
        currentLevelIndex = firstLevel_;
        currentLevelSuccess = -1;
        // Straight into a level, the lives are the ones the world map would have credited.
        creditLivesOnMapStart();
        engine::log("Level: %d", currentLevelIndex);
        if (preloadPictures_)
            for (const std::string& f : GameScene::preloadList()) engine::TextureCache::getInstance()->addImage(f);
        first = GameScene::scene();
    } else {
        first = firstScene_ == FirstScene::Map ? MapLayer::scene() : SplashScene::scene();
    }
    startupWrites.commit();
    if (!first) return false;
    director->runWithScene(first);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::log("applicationDidEnterBackground");
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    livesEnterBackground();
}

void GameApplication::applicationWillEnterForeground() {
    engine::log("applicationWillEnterForeground");
    livesEnterForeground();
    engine::Director::getInstance()->startAnimation();
    if (Config::getConfig()->musicOn) engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}
