/*
 * Scrolls and zooms a container node by moving and scaling it inside a clipped layer. The first
 * finger sets a reference point that dragWith measures from, and a second finger turns the gesture
 * into a pinch. When the last finger lifts, endGesture starts either a per-frame deceleration or a
 * slide back inside the bounds. Drags, decelerations, slides and zooms all move the container
 * through applyOffset, so didScroll hears of each step. The container's position is the only
 * record of the offset.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/ui/ScrollViewDelegate.h"

namespace engine {

namespace {
// Two separate keys let one motion be cancelled without the other: setContentOffset stops a slide
// only, so decelerateStep can call it each frame without ending itself.
const char* const kDecelerateKey = "ScrollView.decelerate";
const char* const kAnimateKey = "ScrollView.animate";
// Neither the desktop nor the simulator reports a screen density; Android's baseline
// density stands in, so the drag threshold is 7 pixels at scale 1.
constexpr float kScreenDpi = 160;
// Absorbs float rounding in sums of frame times, as interval actions do.
constexpr float kTimeEpsilon = 1e-5f;

// Uses the average of the horizontal and vertical frame-to-design scales. With a 960x640 frame
// over a 480x320 design the scale is 2, so 3.5 points make 7 pixels, or 7/160 inch. A design size
// of zero leaves the scale at 1.
float pointsToInches(float points) {
    Director* d = Director::getInstance();
    Size frame = d->getFrameSize(), design = d->getWinSize();
    float scale = 1;
    if (design.width > 0 && design.height > 0) scale = (frame.width / design.width + frame.height / design.height) / 2;
    return points * scale / kScreenDpi;
}

// Like the bounds check of classic engines: the minimum wins when min > max.
Vec2 clampOffset(Vec2 p, Vec2 lo, Vec2 hi) {
    // The order of min and max decides the case of small content: with a 300-point view and
    // 200-point content, lo is 100 and hi is 0, so whatever p is, the result is 100.
    return {std::max(std::min(p.x, hi.x), lo.x), std::max(std::min(p.y, hi.y), lo.y)};
}
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* v = new (std::nothrow) ScrollView();
    if (v && v->initWithViewSize(viewSize, container)) {
        v->autorelease();
        return v;
    }
    delete v;
    return nullptr;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    if (container && container->getParent()) {
        log("ScrollView: container already has a parent; view not created");
        return false;
    }
    if (!container) {
        container = Node::create();
        if (!container) return false;
        container->setContentSize(viewSize);
    }
    container_ = container;
    // With the anchor at the bottom-left corner and respected for positioning, the container's
    // position is that corner's place in the view, which the offset arithmetic relies on.
    container_->ignoreAnchorPointForPosition(false);
    container_->setAnchorPoint(Vec2(0, 0));
    container_->setPosition(0, 0);
    Layer::addChild(container_, 0, container_->getTag());
    setViewSize(viewSize);
    touchEnabled_ = true;
    swallowsTouches_ = false;
    return true;
}

// --- offset ---

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

Vec2 ScrollView::minContainerOffset() const {
    const Size& c = container_->getContentSize();
    // Uses the scaled size: a 200-point view over 500 points of content at scale 2 gives 200 -
    // 1000 = -800.
    return {viewSize_.width - c.width * container_->getScaleX(), viewSize_.height - c.height * container_->getScaleY()};
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    // A slide writes absolute positions, so one left running would overwrite this jump on its next
    // frame.
    unschedule(kAnimateKey);
    applyOffset(bounceable_ ? offset : clampOffset(offset, minContainerOffset(), maxContainerOffset()));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    unschedule(kAnimateKey);
    if (seconds <= 0) {
        applyOffset(offset);
        return;
    }
    animFrom_ = getContentOffset();
    animTo_ = offset;
    animDuration_ = seconds;
    animElapsed_ = 0;
    schedule([this](float dt) { animateStep(dt); }, kAnimateKey);
}

// Moves linearly from animFrom_ to animTo_. The last step uses exactly t = 1, so the slide lands
// on its target without a rounding error.
void ScrollView::animateStep(float dt) {
    animElapsed_ += dt;
    float t = animElapsed_ + kTimeEpsilon >= animDuration_ ? 1.0f : animElapsed_ / animDuration_;
    // Unscheduled before the offset is applied: the delegate may start a new slide from its
    // callback under the same key, and cancelling afterwards would kill that one.
    if (t >= 1) unschedule(kAnimateKey);
    applyOffset(animFrom_ + (animTo_ - animFrom_) * t);
}

void ScrollView::applyOffset(const Vec2& offset) {
    container_->setPosition(offset);
    didScroll();
}

void ScrollView::didScroll() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::relocateContainer(bool animated) {
    Vec2 now = getContentOffset();
    Vec2 inside = clampOffset(now, minContainerOffset(), maxContainerOffset());
    // An offset already in bounds starts no slide and sends no callback.
    if (!(inside == now)) setContentOffset(inside, animated);
}

// --- sizes ---

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    // Names Layer's version because this class's own setContentSize resizes the container instead.
    Layer::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size) {
    // Before initWithViewSize has stored a container there is nothing to size, so such a call does
    // nothing.
    if (container_) container_->setContentSize(size);
}

const Size& ScrollView::getContentSize() const { return container_->getContentSize(); }

Rect ScrollView::getViewRect() const {
    return nodeToWorldTransform().applyToRect(Rect(0, 0, viewSize_.width, viewSize_.height));
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    // Only the container itself, or a child added before there is one, goes directly under the
    // view.
    if (container_ && child != container_) {
        container_->addChild(child, zOrder, tag);
    } else {
        Layer::addChild(child, zOrder, tag);
    }
}

// --- zoom ---

float ScrollView::getZoomScale() const { return container_->getScale(); }

void ScrollView::setZoomScale(float scale) {
    // Raising the upper limit to at least minScale_ keeps std::clamp's requirement that low is not
    // above high: a minimum of 2 with a maximum of 1 gives 2.
    scale = std::clamp(scale, minScale_, std::max(minScale_, maxScale_));
    if (scale == getZoomScale()) return;
    // Keep the point under the fingers (or the view centre) where it is.
    Vec2 pivot = touchLength_ == 0 ? Vec2(viewSize_.width / 2, viewSize_.height / 2) : touchPoint_;
    // Notes which content point lies under the pivot, scales, then shifts the offset by however
    // far that point moved. From offset 0, going from scale 1 to 2 with the pivot at 100 sends the
    // point to 200, so the offset becomes 100 - 200 = -100.
    Vec2 pivotWorld = convertToWorldSpace(pivot);
    Vec2 inContent = container_->convertToNodeSpace(pivotWorld);
    container_->setScale(scale);
    Vec2 shifted = convertToNodeSpace(container_->convertToWorldSpace(inContent));
    // The delegate hears of the zoom before the offset is corrected; scrollViewDidScroll follows
    // from the next line.
    if (delegate_) delegate_->scrollViewDidZoom(this);
    setContentOffset(getContentOffset() + (pivot - shifted));
}

// --- touches ---

bool ScrollView::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

bool ScrollView::tracks(const Touch* touch) const {
    return std::any_of(touches_.begin(), touches_.end(), [&](const RefPtr<Touch>& t) { return t.get() == touch; });
}

void ScrollView::forget(const Touch* touch) {
    std::erase_if(touches_, [&](const RefPtr<Touch>& t) { return t.get() == touch; });
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // A third finger is refused, and so is a second one once a drag has passed its threshold, so a
    // pinch has to begin before the content starts to move.
    if (!isShownOnScreen() || touches_.size() >= 2 || touchMoved_ || tracks(touch)) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    touches_.emplace_back(touch);
    if (touches_.size() == 1) {
        // A finger put down on moving content catches it: deceleration and slides both stop here.
        stopScrolling();
        touchPoint_ = convertToNodeSpace(touch->getLocation());
        scrollDistance_ = {};
        touchLength_ = 0;
        touchMoved_ = false;
        dragging_ = true;
    } else {
        Vec2 a = convertToNodeSpace(touches_[0]->getLocation()), b = convertToNodeSpace(touches_[1]->getLocation());
        touchPoint_ = (a + b) / 2;
        touchLength_ = a.distance(b);
        pinchStartScale_ = getZoomScale();
        // Stays false when one of the two fingers lifts, so the remaining finger does not drag the
        // content.
        dragging_ = false;
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!tracks(touch)) return;
    if (touches_.size() == 1 && dragging_) {
        dragWith(touch);
    } else if (touches_.size() == 2 && !dragging_) {
        pinch();
    }
}

Vec2 ScrollView::limitToDirection(Vec2 move) const {
    if (direction_ == Direction::Vertical) move.x = 0;
    if (direction_ == Direction::Horizontal) move.y = 0;
    return move;
}

void ScrollView::dragWith(const Touch* touch) {
    Vec2 point = convertToNodeSpace(touch->getLocation());
    Vec2 move = point - touchPoint_;
    float distance = direction_ == Direction::Vertical ? move.y
                     : direction_ == Direction::Horizontal ? move.x
                                                           : move.length();
    // Along a single axis the distance is signed, hence fabs. Sideways movement in a vertical view
    // does not count towards the threshold.
    if (!touchMoved_ && std::fabs(pointsToInches(distance)) < kMoveInch) return;
    // The move that crosses the threshold only starts the drag: a tap never jumps the content.
    if (!touchMoved_) move = {};
    // Updated even when the finger is outside the view, where nothing scrolls, so the content does
    // not leap when the finger comes back in.
    touchPoint_ = point;
    touchMoved_ = true;
    if (!getViewRect().containsPoint(touch->getLocation())) return;
    move = adjustDragMove(limitToDirection(move));
    // Kept after adjustDragMove has had its say, so deceleration starts from the step really
    // requested.
    scrollDistance_ = move;
    setContentOffset(getContentOffset() + move);
}

void ScrollView::pinch() {
    Vec2 a = convertToNodeSpace(touches_[0]->getLocation()), b = convertToNodeSpace(touches_[1]->getLocation());
    // Fingers that began on the same point give no distance to divide by.
    if (touchLength_ <= 0) return;
    // Measured against the start of the pinch, so errors do not add up: fingers going from 100 to
    // 150 points apart at a starting scale of 1 ask for 1.5, which setZoomScale then limits.
    setZoomScale(pinchStartScale_ * a.distance(b) / touchLength_);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (!tracks(touch)) return;
    // Read before forget and endGesture, which change both values.
    bool fling = touches_.size() == 1 && touchMoved_;
    forget(touch);
    if (touches_.empty()) endGesture(fling);
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (!tracks(touch)) return;
    forget(touch);
    if (touches_.empty()) endGesture(false);
}

void ScrollView::endGesture(bool fling) {
    dragging_ = false;
    touchMoved_ = false;
    if (fling) {
        // No bounds check is needed at this point, as decelerateStep brings the content back
        // inside when it finishes.
        schedule([this](float) { decelerateStep(); }, kDecelerateKey);
    } else {
        relocateContainer(true);
    }
}

void ScrollView::clearTouches() {
    touches_.clear();
    dragging_ = false;
    touchMoved_ = false;
}

void ScrollView::registerWithTouchDispatcher() {
    // A fresh registration hears nothing more of the touches claimed before it.
    clearTouches();
    Layer::registerWithTouchDispatcher();
}

void ScrollView::onExit() {
    clearTouches();
    Layer::onExit();
}

// --- motion after release ---

void ScrollView::stopScrolling() {
    unschedule(kDecelerateKey);
    unschedule(kAnimateKey);
}

// Repeats the last drag step, shrunk by 5% each frame: a step of 20 points falls to 1 or less
// after 59 frames. A bounceable view 300 points high may run 60 points past either end.
void ScrollView::decelerateStep() {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    if (bounceable_) {
        Vec2 inset(viewSize_.width * kInsetRatio, viewSize_.height * kInsetRatio);
        lo -= inset;
        hi += inset;
    }
    Vec2 moved = getContentOffset() + scrollDistance_;
    Vec2 kept = clampOffset(moved, lo, hi);
    scrollDistance_ = scrollDistance_ * kDecelerationRate;
    setContentOffset(kept);
    bool slow = std::fabs(scrollDistance_.x) <= kDecelerationStop && std::fabs(scrollDistance_.y) <= kDecelerationStop;
    // A clamped offset differs from the wanted one, which means the limit was hit; the motion ends
    // there instead of pressing against it.
    if (slow || !(kept == moved)) {
        unschedule(kDecelerateKey);
        relocateContainer(true);
    }
}

// --- drawing ---

void ScrollView::visit(Renderer& renderer, const AffineTransform& parent, uint8_t parentOpacity,
                       const Color3B& parentColor) {
    if (!visible_) return;
    if (!clipping_) {
        Layer::visit(renderer, parent, parentOpacity, parentColor);
        return;
    }
    AffineTransform world = nodeToParentTransform().then(parent);
    // The clip rectangle needs the view's own transform included, while Layer::visit below is
    // given the parent's. Each push must be matched by the pop after drawing.
    renderer.pushClip(world.applyToRect(Rect(0, 0, viewSize_.width, viewSize_.height)));
    Layer::visit(renderer, parent, parentOpacity, parentColor);
    renderer.popClip();
}

}  // namespace engine
