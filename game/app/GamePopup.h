// The base of every modal popup: a dimmed full-window layer that swallows every touch its
// own buttons don't take, pauses the scene under it while shown and resumes it on close.
// Watch out: the pause walk skips popups (and their subtrees), so a popup keeps animating
// and a second popup over the first is not paused by it. The owner must treat its pointer
// as gone once hidden() has run (hold a WeakRef).
#pragma once
#include <functional>
#include "engine/scene/Scene.h"

class GamePopup : public engine::LayerColor {
public:
    static GamePopup* create() { return engine::createAutoreleased<GamePopup>(); }
    bool init() override;
    virtual void show(engine::Node* node);
    virtual void hidden(engine::Ref* sender);
    static void pauseAllNode(engine::Node* node);
    static void resumeAllNode(engine::Node* node);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;

    bool showing = false;
    // Run on every touch that reaches the popup (the hint popup ends the hint with it).
    std::function<void()> touchCallback;
    engine::Ref* touchTarget = nullptr;
};
