// The director owns the running scene, the scheduler, the action manager and the input
// dispatchers, and runs one frame per mainLoop(dt) call: main-thread hand-overs, the frame
// hooks (FrameHooks: the native bridge's dispatch runs there), timers and actions, the scene
// change, drawing, then the autorelease pool drain.
//
// Tests and the simulator call mainLoop with a chosen dt; the window backend calls it at the
// animation interval. While the wall clock is fixed (Clock::setSeconds), every frame advances
// it by dt, so simulated time and wall time agree.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/FrameHooks.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class ActionManager;
class KeypadDispatcher;
class Renderer;
class Scene;
class Scheduler;
class Touch;
class TouchDispatcher;

struct DirectorSlot;

enum class ResolutionPolicy { ExactFit };

class Director {
public:
    // Inline: every node asks for its scheduler and action manager through here.
    static Director* getInstance() { return live_ ? live_ : createInstance(); }
    // Null once destroyInstance() has run (or before first use); safe during teardown.
    static Director* getInstanceIfAlive() { return live_; }
    // Ends the running scene and frees everything the director owns (engine::resetServices()
    // does this first, then frees the other services).
    static void destroyInstance();

    // --- screen ---
    // The drawing surface in pixels (the window or the offscreen picture).
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getWinSize() const { return designSize_; }
    // With exact fit the whole design area is visible; before a design resolution is set,
    // the visible size is the frame size.
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    // Pixel position (y down, window origin top-left) to design point (y up).
    Vec2 convertToGL(Vec2 pixel) const;

    // --- time ---
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    unsigned getTotalFrames() const { return totalFrames_; }

    // --- scenes ---
    void runWithScene(Scene* scene);
    // Takes effect in the current frame, after timers and actions have run.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    // Asks the platform loop to end; the running scene is ended on the next frame.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }

    // --- one frame ---
    void mainLoop(float dt);
    void drawScene();

    // --- input (design points) ---
    void dispatchTouch(int phase /* 0 began 1 moved 2 ended 3 cancelled */, int id, Vec2 designPoint);
    void dispatchBackKey();

    // --- services ---
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_.get(); }
    // Not owned. Null draws nothing.
    void setRenderer(Renderer* r);
    Renderer* getRenderer() const { return renderer_; }
    void setClearColor(Color4B c) { clearColor_ = c; }
    // Runs once per frame after the main-thread queue, among the FrameHooks, for as long as
    // this director lives.
    void addFrameHook(std::function<void()> hook);

private:
    friend struct std::default_delete<Director>;
    friend struct DirectorSlot;
    Director();
    ~Director();
    void setNextScene();
    static Director* createInstance();
    void endRunningScene();
    void updateRendererView();

    // Mirrors the owning slot in Director.cpp; null while the director is being destroyed.
    static inline Director* live_ = nullptr;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<KeypadDispatcher> keypadDispatcher_;
    Renderer* renderer_ = nullptr;  // not owned
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    // One per finger id while the finger is down.
    std::array<std::unique_ptr<Touch>, 8> touches_;
    std::vector<FrameHooks::Id> frameHooks_;
    Size frameSize_{640, 960};
    Size designSize_{640, 960};
    Color4B clearColor_{0, 0, 0, 255};
    double animationInterval_ = 1.0 / 60;
    unsigned totalFrames_ = 0;
    bool animating_ = true;
    bool paused_ = false;
    bool ended_ = false;
    bool designSet_ = false;
};

}  // namespace engine
