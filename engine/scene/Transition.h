// Scene transitions. While one runs, touches are off; the incoming scene enters at the start
// and finishes entering at the end, the outgoing scene exits at the end.
#pragma once

#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    bool initWithDuration(float duration, Scene* incoming);
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parent, uint8_t parentOpacity,
               const Color3B& parentColor) override;
    Scene* getInScene() const { return in_; }

protected:
    ~TransitionScene() override;
    // Progress 0..1; subclasses draw on top of the scene currently shown.
    virtual void drawOverlay(Renderer&, float) {}
    // Which scene is shown at this progress.
    virtual bool showsIncoming(float progress) const { return progress >= 1; }
    void finish();

    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    float duration_ = 0;
    float elapsed_ = 0;
    bool finished_ = false;
};

// Fades the outgoing scene to a colour over the first half, then the incoming scene in.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = colors::BLACK);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

protected:
    void drawOverlay(Renderer& renderer, float progress) override;
    bool showsIncoming(float progress) const override { return progress >= 0.5f; }

private:
    Color3B color_;
};

}  // namespace engine
