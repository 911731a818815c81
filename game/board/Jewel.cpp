// Piece touch handling. The swipe thresholds (37 points, ties counted as vertical) and the
// truncations are deliberate: they decide which direction a diagonal drag becomes.
#include "game/board/Jewel.h"

#include <cmath>

#include "engine/input/TouchDispatcher.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "game/board/GameScene.h"

Jewel* Jewel::createWith(engine::Texture2D* texture, const engine::Rect* rect) {
    auto* j = new (std::nothrow) Jewel();
    if (!j) return nullptr;
    j->style = PieceStyle::Plain;
    bool ok = rect ? j->initWithTexture(texture, *rect) : j->initWithTexture(texture);
    if (!ok) {
        delete j;
        return nullptr;
    }
    j->autorelease();
    j->movedLastStep = false;
    j->touchRegistered = false;
    j->letter.reset();
    j->effectStarted = false;
    return j;
}

Jewel* Jewel::create(engine::Texture2D* texture) { return createWith(texture, nullptr); }

Jewel* Jewel::create(engine::Texture2D* texture, const engine::Rect& rect) {
    return createWith(texture, &rect);
}

Jewel::~Jewel() {
    unregisterTouch();
}

void Jewel::initTouchState(engine::Texture2D* texture) {
    touchState = TOUCH_IDLE;
    collectState = COLLECT_NORMAL;
    engine::Size s = texture ? texture->getContentSize() : engine::Size();
    touchWidth = static_cast<int>(s.width);
    touchHeight = static_cast<int>(s.height);
}

// Both go to the sprite's own two-argument initialisation by a qualified call: the sprite's
// init() and one-argument form call the virtual two-argument form, which is this class's,
// so going through them from here would recurse without end (a piece without a picture).
bool Jewel::initWithTexture(engine::Texture2D* texture) {
    engine::Rect whole;
    if (texture)
        whole = engine::Rect(0, 0, static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
    return initWithTexture(texture, whole);
}

bool Jewel::initWithTexture(engine::Texture2D* texture, const engine::Rect& r) {
    if (!Sprite::initWithTexture(texture, r)) return false;
    initTouchState(texture);
    return true;
}

engine::Rect Jewel::rect() const {
    return engine::Rect(static_cast<float>(-touchWidth / 2), static_cast<float>(-touchHeight / 2),
                        static_cast<float>(touchWidth), static_cast<float>(touchHeight));
}

bool Jewel::containsTouchLocation(engine::Touch* touch) const {
    return rect().containsPoint(convertToNodeSpaceAR(touch->getLocation()));
}

void Jewel::registerTouch() {
    if (touchRegistered) return;
    touchRegistered = true;
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, false);
}

void Jewel::unregisterTouch() {
    if (!touchRegistered) return;
    touchRegistered = false;
    if (auto* d = engine::Director::getInstanceIfAlive()) d->getTouchDispatcher()->removeDelegate(this);
}

void Jewel::onEnter() {
    registerTouch();
    Sprite::onEnter();
}

void Jewel::onExit() {
    unregisterTouch();
    Sprite::onExit();
}

bool Jewel::onTouchBegan(engine::Touch* touch) {
    if (!containsTouchLocation(touch)) return false;
    if (touchState != TOUCH_IDLE || kind == KIND_ROCK) return false;
    engine::RefPtr<Jewel> keep(this);  // the scene may remove this piece while it handles the touch
    if (gameScene) gameScene->choseJewel(this);
    touchState = TOUCH_STARTED;
    touchStart = touch->getLocation();
    return true;
}

void Jewel::onTouchMoved(engine::Touch* touch) {
    if (touchState != TOUCH_STARTED) return;
    engine::Vec2 now = touch->getLocation();
    float dx = touchStart.x - now.x;
    float dy = touchStart.y - now.y;
    int dxi = static_cast<int>(dx);
    int dyi = static_cast<int>(dy);
    if (std::abs(dxi) <= 37 && std::abs(dyi) <= 37) return;
    int direction;
    if (std::abs(dxi) > std::abs(dyi))
        direction = dxi <= 36 ? JEWEL_MOVE_RIGHT : JEWEL_MOVE_LEFT;
    else
        direction = dy < 37.0f ? JEWEL_MOVE_UP : JEWEL_MOVE_DOWN;
    touchState = TOUCH_USED;
    if (gameScene) gameScene->moveJewel(this, direction);
}

void Jewel::onTouchEnded(engine::Touch*) { touchState = TOUCH_IDLE; }

void Jewel::onTouchCancelled(engine::Touch*) {}
