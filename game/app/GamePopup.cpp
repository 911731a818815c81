// Modal popup: touch priority -128 (the menus' priority), registered before its children
// enter so its own menus, registered later, are asked first.
#include "game/app/GamePopup.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

bool GamePopup::init() {
    touchCallback = nullptr;
    touchTarget = nullptr;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    return initWithColor(engine::Color4B{0, 0, 0, 170}, win.width, win.height);
}

void GamePopup::show(engine::Node* node) {
    showing = true;
    pauseAllNode(node);
}

void GamePopup::hidden(engine::Ref*) {
    showing = false;
    engine::RefPtr<GamePopup> keep(this);
    resumeAllNode(getParent());
    removeFromParent();
}

void GamePopup::pauseAllNode(engine::Node* node) {
    if (!node) return;
    node->pauseSchedulerAndActions();
    for (engine::Node* child : node->getChildren()) {
        if (!child) break;
        if (!dynamic_cast<GamePopup*>(child)) pauseAllNode(child);
    }
}

void GamePopup::resumeAllNode(engine::Node* node) {
    if (!node) return;
    node->resumeSchedulerAndActions();
    for (engine::Node* child : node->getChildren()) {
        if (!child) break;
        if (!dynamic_cast<GamePopup*>(child)) resumeAllNode(child);
    }
}

void GamePopup::onEnter() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
    LayerColor::onEnter();
}

void GamePopup::onExit() {
    if (auto* d = engine::Director::getInstanceIfAlive()) d->getTouchDispatcher()->removeDelegate(this);
    LayerColor::onExit();
}

bool GamePopup::onTouchBegan(engine::Touch*) {
    if (touchTarget && touchCallback) touchCallback();
    return true;
}
