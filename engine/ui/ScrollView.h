// A window onto a larger container node that the finger drags around.
//
// The content offset is the container's position inside the view: (0, 0) puts the
// container's bottom-left corner on the view's bottom-left corner, and offsets run from
// minContainerOffset() (view size minus content size) up to maxContainerOffset() (0, 0).
// When the content is smaller than the view, the minimum wins (content sits at the top).
//
// Dragging starts only once the finger has moved 7/160 inch (see kMoveInch) and that first
// move is swallowed, so a tap never scrolls. A drag may overshoot the ends when bounceable;
// after release the content decelerates, then slides back inside the bounds. Two fingers
// pinch-zoom between the min and max scale (both 1 unless set).
//
// Touch handling: a non-swallowing handler (priority settable with setTouchPriority) that
// claims only touches inside the view rectangle while the view and all its ancestors are
// visible. Children added with addChild go into the container and scroll with it.
//
// Watch for: getContentSize() called on a ScrollView gives the container's size (what
// scrolls); through a Node pointer it is the view size (what the layer covers on screen).
// Deceleration is per frame, as the game runs at a fixed frame rate.
#pragma once

#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

class ScrollViewDelegate;

class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };

    static constexpr float kMoveInch = 7.0f / 160;
    static constexpr float kBounceDuration = 0.15f;
    // The share of the view size a bounceable view may overshoot while decelerating.
    static constexpr float kInsetRatio = 0.2f;
    static constexpr float kDecelerationRate = 0.95f;
    // Below this speed (points per frame on both axes) deceleration ends.
    static constexpr float kDecelerationStop = 1.0f;

    // Null container: the view makes an empty node of the view's size.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override { return initWithViewSize(Size(200, 200), nullptr); }
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    // --- offset ---
    // Animated: slides there in kBounceDuration. Not animated: jumps there (clamped to the
    // bounds unless bounceable) and cancels a running slide.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return Vec2(0, 0); }

    // --- sizes ---
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    // The container's (scrolling content's) size.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;
    Node* getContainer() const { return container_; }
    // The view's rectangle in world (design) coordinates.
    Rect getViewRect() const;

    // --- behaviour ---
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool on) { clipping_ = on; }
    bool isClippingToBounds() const { return clipping_; }
    void setZoomScale(float scale);
    float getZoomScale() const;
    void setMinScale(float s) { minScale_ = s; }
    void setMaxScale(float s) { maxScale_ = s; }
    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }
    // A finger is down and may drag (single touch).
    bool isDragging() const { return dragging_; }
    // The current touch has moved past the drag threshold.
    bool isTouchMoved() const { return touchMoved_; }

    using Layer::addChild;
    void addChild(Node* child, int zOrder, int tag) override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void registerWithTouchDispatcher() override;
    void onExit() override;

    void visit(Renderer& renderer, const AffineTransform& parent, uint8_t parentOpacity,
               const Color3B& parentColor) override;

protected:
    // The step a one-finger drag is about to apply, already limited to the direction;
    // subclasses may change it (e.g. refuse to drag past an end). Default: unchanged.
    virtual Vec2 adjustDragMove(const Vec2& move) { return move; }
    // Runs after every change of the offset; tells the delegate.
    virtual void didScroll();
    // Brings an out-of-bounds offset back inside.
    void relocateContainer(bool animated);

private:
    bool isShownOnScreen() const;
    bool tracks(const Touch* touch) const;
    void forget(const Touch* touch);
    void endGesture(bool fling);
    void clearTouches();
    void dragWith(const Touch* touch);
    void pinch();
    void stopScrolling();
    void decelerateStep();
    void animateStep(float dt);
    void applyOffset(const Vec2& offset);
    Vec2 limitToDirection(Vec2 move) const;

    Node* container_ = nullptr;
    ScrollViewDelegate* delegate_ = nullptr;
    Size viewSize_;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    float minScale_ = 1, maxScale_ = 1;

    std::vector<RefPtr<Touch>> touches_;
    Vec2 touchPoint_;       // last applied finger position (or pinch midpoint), view space
    Vec2 scrollDistance_;   // last drag step; the speed deceleration starts from
    float touchLength_ = 0;  // finger distance at pinch start
    float pinchStartScale_ = 1;
    bool dragging_ = false;
    bool touchMoved_ = false;

    Vec2 animFrom_, animTo_;
    float animDuration_ = 0, animElapsed_ = 0;
};

}  // namespace engine
