#include "engine/scene/Director.h"

#include <climits>

#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Transition.h"

namespace engine {

// While the director is being destroyed it already reads as gone, so nodes freed by its
// teardown see no director.
struct DirectorSlot {
    std::unique_ptr<Director> director;
    ~DirectorSlot() { release(); }
    void release() {
        Director::live_ = nullptr;
        director.reset();
    }
};

namespace {
DirectorSlot& slot() {
    // Made first so that it is destroyed last: a director freed at exit still leaves it.
    FrameHooks::instance();
    static DirectorSlot instance;
    return instance;
}
}  // namespace

Director* Director::createInstance() {
    DirectorSlot& s = slot();
    if (!s.director) s.director.reset(new Director());
    live_ = s.director.get();
    return live_;
}

void Director::destroyInstance() {
    if (!live_) return;
    Director* d = live_;
    d->endRunningScene();
    d->nextScene_ = nullptr;
    AutoreleasePool::instance().drain();
    d->actionManager_->removeAllActions();
    AutoreleasePool::instance().drain();
    slot().release();
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      keypadDispatcher_(std::make_unique<KeypadDispatcher>()) {
    // Actions step before every other update, so nodes see this frame's positions.
    scheduler_->scheduleUpdate(actionManager_.get(), INT_MIN, false,
                               [this](float dt) { actionManager_->update(dt); });
}

// Members go in reverse order: touches, dispatchers, actions, then the scheduler.
Director::~Director() {
    for (FrameHooks::Id id : frameHooks_) FrameHooks::instance().remove(id);
}

void Director::addFrameHook(std::function<void()> hook) {
    frameHooks_.push_back(FrameHooks::instance().add(std::move(hook)));
}

void Director::setFrameSize(float width, float height) {
    frameSize_ = {width, height};
    if (!designSet_) designSize_ = frameSize_;
    updateRendererView();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    designSize_ = {width, height};
    designSet_ = true;
    updateRendererView();
}

void Director::setRenderer(Renderer* r) {
    renderer_ = r;
    if (r) TextureCache::setSizesOnly(!r->draws());
    updateRendererView();
}

void Director::updateRendererView() {
    if (renderer_) {
        renderer_->setView(getVisibleOrigin(), designSize_, static_cast<int>(frameSize_.width),
                           static_cast<int>(frameSize_.height));
    }
}

Vec2 Director::convertToGL(Vec2 pixel) const {
    float sx = frameSize_.width > 0 ? designSize_.width / frameSize_.width : 1;
    float sy = frameSize_.height > 0 ? designSize_.height / frameSize_.height : 1;
    return {pixel.x * sx, (frameSize_.height - pixel.y) * sy};
}

void Director::runWithScene(Scene* scene) {
    if (!scene || runningScene_) return;
    replaceScene(scene);
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    nextScene_ = scene;
}

void Director::setNextScene() {
    bool runningIsTransition = dynamic_cast<TransitionScene*>(runningScene_.get()) != nullptr;
    bool newIsTransition = dynamic_cast<TransitionScene*>(nextScene_.get()) != nullptr;
    // A transition takes over the outgoing scene and ends it itself.
    if (runningScene_ && !newIsTransition) {
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        runningScene_->cleanup();
    }
    runningScene_ = std::move(nextScene_);
    nextScene_ = nullptr;
    // A scene handed over by a transition has already entered.
    if (runningScene_ && !runningIsTransition) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

void Director::mainLoop(float dt) {
    if (ended_) {
        endRunningScene();
        AutoreleasePool::instance().drain();
        return;
    }
    if (!animating_) return;
    Clock::advance(dt);
    MainThreadQueue::instance().drain();
    FrameHooks::instance().run();
    if (!paused_) scheduler_->update(dt);
    if (nextScene_) setNextScene();
    drawScene();
    ++totalFrames_;
    AutoreleasePool::instance().drain();
}

// The scene leaves the director's hands before it is released, so whatever its teardown
// frees sees no running scene.
void Director::endRunningScene() {
    if (!runningScene_) return;
    runningScene_->onExitTransitionDidStart();
    runningScene_->onExit();
    runningScene_->cleanup();
    runningScene_ = nullptr;
}

void Director::drawScene() {
    if (!renderer_ || !renderer_->draws()) return;
    renderer_->beginFrame(clearColor_);
    if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::identity(), 255, colors::WHITE);
    renderer_->endFrame();
}

void Director::dispatchTouch(int phase, int id, Vec2 designPoint) {
    if (id < 0 || id >= 8 || phase < 0 || phase > 3) return;
    std::unique_ptr<Touch>& t = touches_[static_cast<size_t>(id)];
    if (!t) {
        if (phase != 0) return;
        t = std::make_unique<Touch>();
    }
    t->setTouchInfo(id, designPoint, phase == 0);
    touchDispatcher_->dispatch(static_cast<TouchDispatcher::Phase>(phase), t.get());
    if (phase >= 2) t.reset();
}

void Director::dispatchBackKey() { keypadDispatcher_->dispatchBack(); }

}  // namespace engine
