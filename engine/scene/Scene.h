// Scenes and layers: the roots of what is on screen.
#pragma once

#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create() { return createAutoreleased<Scene>(); }
    bool init() override;
};

// A full-window node that can take touches and the back key while it is on the stage.
// Its position is its bottom-left corner (it ignores its anchor point for position).
class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create() { return createAutoreleased<Layer>(); }
    bool init() override;

    // Registers a single-touch handler (with the priority and swallow flag below) on entering.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool on) { swallowsTouches_ = on; }
    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    // Override to register differently; called on entering while touches are enabled.
    virtual void registerWithTouchDispatcher();

    bool onTouchBegan(Touch*) override { return false; }

    void onEnter() override;
    void onExit() override;

protected:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool swallowsTouches_ = true;
    int touchPriority_ = 0;
};

// A layer filled with one colour; its opacity and colour are the fill's.
class LayerColor : public Layer {
public:
    static LayerColor* create() { return createAutoreleased<LayerColor>(); }
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float w) { setContentSize(Size(w, contentSize_.height)); }
    void changeHeight(float h) { setContentSize(Size(contentSize_.width, h)); }
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }
    void setBlendMode(BlendMode b) { blend_ = b; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
