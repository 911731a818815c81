// The home screen: loads its pictures behind the loading layer, then animates in the logo,
// the monster and the star, and the buttons (play, log-in for players who never logged in,
// settings with the music and effects switches). Play opens the world map; the back key
// ends the program. It also restores the stored name and ids into the log-in globals.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/app/LoadingListener.h"

namespace engine {
class MenuItemSprite;
class Node;
class SkeletonAnimation;
class Sprite;
}  // namespace engine

// The two containers of the screen (layoutMain may be scaled as a whole) and the switches.
extern engine::Node* layoutHome;
extern engine::Node* layoutMain;
extern engine::MenuItemSprite* pBtnBg;
extern engine::MenuItemSprite* pBtnSound;

class SplashScene : public engine::Layer, public LoadingListener {
public:
    static constexpr int TAG_LOADING = 99;

    static engine::Scene* scene();
    static SplashScene* create() { return engine::createAutoreleased<SplashScene>(); }
    bool init() override;
    // The home scene's pictures, loaded before the screen is built (duplicates included).
    static const std::vector<std::string>& pictureList();

    void loadingResource();
    void onLoadSuccess() override;
    void initHud();

    void playGame(engine::Ref* sender);
    // Sends the social log-in request to the host app and opens the map at once: the map
    // takes the answer itself (a failed log-in leaves the button for the next visit).
    void loginFacebook(engine::Ref* sender);
    // The host app's messages while the home screen is on stage: consumed without effect.
    void ReceiveSelector(const std::string& body);
    void helpGame(engine::Ref* sender);
    void soundBG(engine::Ref* sender);
    void soundEffect(engine::Ref* sender);

    void keyBackClicked() override;
    void onEnter() override;
    void onExit() override;

    // Stops the node and every descendant outside a popup for good: paused, then every
    // action stopped and every timer removed.
    static void pauseAllNode(engine::Node* node);

    // Read access for tools and tests.
    float layoutScale() const { return scale; }
    bool isBuilt() const { return built; }
    bool hasLoginButton() const { return loginShown; }

    engine::SkeletonAnimation* star = nullptr;
    engine::Sprite* settingPanel = nullptr;

private:
    float scale = 1;
    bool built = false;
    bool loginShown = false;
};
