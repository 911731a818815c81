// The base of every modal popup: a dimmed full-window layer that swallows every touch its
// own buttons don't take, pauses the scene under it while shown and resumes it on close.
// Watch out: the pause walk skips popups (and their subtrees), so a popup keeps animating
// and a second popup over the first is not paused by it. The owner must treat its pointer
// as gone once hidden() has run (hold a WeakRef).
//
// The framed popup every screen's dialogs share (mission, pause, and the level-end, store,
// level and lives popups to come) is built with the scaffold below: createFramed() for the
// panel sliding in from above, addTitle() and addButtons() for its text and its image
// buttons, open() to put it over a scene and report its name to the event log. Buttons made
// that way are found by their normal picture with findButton(), which is how the simulator
// and the tests press them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"

namespace engine {
class LabelTTF;
class Menu;
}  // namespace engine

// One image button of a framed popup.
struct PopupButton {
    std::string normal;   // the picture file; it names the button for findButton()
    std::string pressed;  // "" for none
    engine::Vec2 at;      // its centre, in panel points from the panel's bottom left
    engine::MenuItem::Callback onClick;
};

class GamePopup : public engine::LayerColor {
public:
    static GamePopup* create() { return engine::createAutoreleased<GamePopup>(); }

    // A popup the size of its panel picture (scaled by `scale`; a plain node when the
    // picture is missing), centred on the visible area's centre and sliding there from above
    // the window in 1.5 s with an elastic ease. No dimming: the panel is the popup.
    static GamePopup* createFramed(const std::string& panel = "popup.png", float scale = 1.0f);
    // A line of text on the panel at `at` (panel points); null when the font is missing.
    engine::LabelTTF* addTitle(const std::string& text, float size, engine::Vec2 at, engine::Color3B colour);
    // One menu at the panel's origin holding the buttons in the given order, then `others`
    // (toggles and the like); a button whose picture is missing is left out.
    engine::Menu* addButtons(const std::vector<PopupButton>& buttons, const std::vector<engine::MenuItem*>& others = {});
    // Adds the popup to `parent` above the board, shows it (pausing `parent`) and reports the
    // popup's `name` to the event log (and so to the simulator's dump).
    void open(engine::Node* parent, const std::string& name);

    // The n-th (from 1) visible, enabled button under `root`, in tree order, whose normal
    // picture is the file `picture` (compared by its last path components); null when none.
    static engine::MenuItem* findButton(engine::Node* root, const std::string& picture, int n = 1);
    bool init() override;
    virtual void show(engine::Node* node);
    virtual void hidden(engine::Ref* sender);
    static void pauseAllNode(engine::Node* node);
    static void resumeAllNode(engine::Node* node);
    // Whether `node` is a popup (of any kind) that is alive now. The pause walk asks it of
    // every node of a scene, where a dynamic cast would compare type names each time.
    static bool isPopup(const engine::Node* node);

    GamePopup();
    ~GamePopup() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;

    bool showing = false;
    // Run on every touch that reaches the popup (the hint popup ends the hint with it).
    std::function<void()> touchCallback;
    engine::Ref* touchTarget = nullptr;
};
