/*
 * Runs two scenes side by side under a third one that replaces them on screen for a set time.
 * Initialising retains both scenes, a scheduled step counts elapsed time, and visit() turns that
 * into a progress value which picks the scene to draw and the overlay on top. At the end finish()
 * hands the incoming scene to the director, and onExit() closes down the outgoing one.
 */
#include "engine/scene/Transition.h"

#include <algorithm>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* incoming) {
    if (!incoming || !Scene::init()) return false;
    duration_ = duration;
    in_ = incoming;
    // Both scenes are held until the destructor, so the outgoing one is still alive when onExit()
    // uses it.
    in_->retain();
    out_ = Director::getInstance()->getRunningScene();
    if (out_) out_->retain();
    return true;
}

TransitionScene::~TransitionScene() {
    if (in_) in_->release();
    if (out_) out_->release();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(false);
    if (out_) out_->onExitTransitionDidStart();
    in_->onEnter();
    schedule(
        [this](float dt) {
            elapsed_ += dt;
            // The small margin lets a sum of frame times that falls just short of the duration
            // count as done.
            if (elapsed_ + 1e-5f >= duration_) finish();
        },
        "transition.step");
}

void TransitionScene::finish() {
    // The replacement is requested once, even if a step or a subclass calls this again.
    if (finished_) return;
    finished_ = true;
    unschedule("transition.step");
    Director::getInstance()->replaceScene(in_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
    if (out_) {
        out_->onExit();
        out_->cleanup();
    }
    in_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parent, uint8_t parentOpacity,
                            const Color3B& parentColor) {
    float progress = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
    Scene* shown = showsIncoming(progress) ? in_ : out_;
    if (shown) shown->visit(renderer, parent, parentOpacity, parentColor);
    drawOverlay(renderer, progress);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* t = new (std::nothrow) TransitionFade();
    if (t && t->initWithDuration(duration, scene, color)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    color_ = color;
    return TransitionScene::initWithDuration(duration, scene);
}

void TransitionFade::drawOverlay(Renderer& renderer, float progress) {
    // Alpha climbs to full at the midpoint and falls again: progress 0.25 and 0.75 both give 0.5,
    // or 127 as a byte. The scenes swap at 0.5, when the colour covers everything.
    float alpha = progress < 0.5f ? progress * 2 : (1 - progress) * 2;
    auto a = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255);
    if (a == 0) return;
    Size s = Director::getInstance()->getWinSize();
    Color4B c{color_.r, color_.g, color_.b, a};
    Vertex v[6] = {{0, 0, 0, 1, c}, {s.width, 0, 1, 1, c}, {0, s.height, 0, 0, c},
                   {s.width, 0, 1, 1, c}, {s.width, s.height, 1, 0, c}, {0, s.height, 0, 0, c}};
    renderer.drawTriangles(nullptr, v, 6, BlendMode::Alpha);
}

}  // namespace engine
