/*
 * Sets up window-sized scenes and layers, and a layer that draws itself as one coloured rectangle.
 * A layer's touch and keypad setters store the new value first and contact the dispatchers only
 * while the layer is running. Otherwise onEnter reads the stored flags and registers, and onExit
 * undoes it.
 */
#include "engine/scene/Scene.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

bool Scene::init() {
    ignoreAnchor_ = true;
    // The anchor still counts for the AR conversions: in an 800 by 600 window they measure from
    // (400, 300), although the position is the bottom-left corner.
    anchorPoint_ = {0.5f, 0.5f};
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::init() {
    ignoreAnchor_ = true;
    anchorPoint_ = {0.5f, 0.5f};
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool on) {
    // Setting the same value again must stop here, or a running layer would be registered twice.
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    if (!running_) return;
    if (on) {
        registerWithTouchDispatcher();
    } else {
        Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    }
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    // The priority is handed over at registration, so a running layer is removed and registered
    // anew.
    if (touchEnabled_ && running_) {
        Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
        registerWithTouchDispatcher();
    }
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!running_) return;
    if (on) {
        Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    } else {
        Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    }
}

// Removal elsewhere is always removeDelegate(this) on the touch dispatcher, so an override has to
// register this same object there.
void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
}

void Layer::onEnter() {
    // Register before the children enter, so menus inside (registered as they enter) are
    // asked first among equal priorities.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    if (keypadEnabled_) Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* l = new (std::nothrow) LayerColor();
    if (l && l->initWithColor(color)) {
        l->autorelease();
        return l;
    }
    // Reached with null when allocation failed, which delete ignores, or with a layer whose init
    // failed and which was never autoreleased.
    delete l;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new (std::nothrow) LayerColor();
    if (l && l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::init() { return initWithColor(Color4B{0, 0, 0, 0}); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Qualified on purpose: a plain init() would dispatch to LayerColor::init, which calls back
    // into initWithColor without end.
    if (!Layer::init()) return false;
    color_ = {color.r, color.g, color.b};
    opacity_ = color.a;
    // Replaces the window size that Layer::init has just set.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
    if (displayedOpacity_ == 0) return;
    Color4B c{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    float w = contentSize_.width, h = contentSize_.height;
    Vec2 p0 = world.apply({0, 0}), p1 = world.apply({w, 0}), p2 = world.apply({0, h}), p3 = world.apply({w, h});
    // Two triangles share the p1-p2 diagonal. Untransformed, a 100 by 50 layer gives (0,0),
    // (100,0), (0,50) and then (100,0), (100,50), (0,50).
    Vertex v[6] = {{p0.x, p0.y, 0, 1, c}, {p1.x, p1.y, 1, 1, c}, {p2.x, p2.y, 0, 0, c},
                   {p1.x, p1.y, 1, 1, c}, {p3.x, p3.y, 1, 0, c}, {p2.x, p2.y, 0, 0, c}};
    renderer.drawTriangles(nullptr, v, 6, blend_);
}

}  // namespace engine
