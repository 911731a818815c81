// The scene-graph node: a tree of retained children drawn in z-order.
//
// Children are kept sorted by (z-order, order of arrival), so equal z draws in the order
// children were added. Transforms follow the usual 2D convention: position in the parent,
// anchor point as a fraction of the content size, rotation in degrees clockwise.
// Layers "ignore the anchor point for position": their position is their bottom-left corner.
//
// A node pauses its timers and actions while it is off the stage (not `isRunning()`), and
// stops them for good on `cleanup()` (removal with cleanup). Destroying a node also drops
// anything still scheduled for it, so the scheduler never holds a dangling target.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/ActionPool.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class Renderer;
class Scheduler;
class ActionManager;
struct ActionEntry;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // Effects and pop-ups come and go every few frames: their memory is recycled like actions'.
    static void* operator new(std::size_t size) { return actionpool::allocate(size); }
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
        return actionpool::tryAllocate(size);
    }
    static void operator delete(void* p, std::size_t size) noexcept { actionpool::deallocate(p, size); }

    // --- tree ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { sortChildren(); return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void reorderChild(Node* child, int zOrder);
    // Ensures children_ is in draw order; done lazily before drawing or listing.
    void sortChildren() const;

    // --- identity ---
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return zOrder_; }
    void setZOrder(int z);
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    // Retained user object.
    Ref* getUserObject() const { return userObject_.get(); }
    void setUserObject(Ref* obj);

    // --- geometry ---
    virtual void setPosition(const Vec2& p) { position_ = p; dirty_ = true; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    virtual void setAnchorPoint(const Vec2& a) { anchorPoint_ = a; dirty_ = true; }
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const { return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height}; }
    virtual void setContentSize(const Size& s) { contentSize_ = s; dirty_ = true; }
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; dirty_ = true; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; dirty_ = true; }
    void setScaleX(float s) { scaleX_ = s; dirty_ = true; }
    void setScaleY(float s) { scaleY_ = s; dirty_ = true; }
    // The x scale; meaningful as "the scale" when x and y agree.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees) { rotation_ = degrees; dirty_ = true; }
    float getRotation() const { return rotation_; }
    void ignoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; dirty_ = true; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    // Rectangle of the content in the parent's coordinates.
    Rect boundingBox() const;
    const AffineTransform& nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(const Vec2& local) const { return nodeToWorldTransform().apply(local); }
    // Relative to the anchor point rather than the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
    Vec2 convertToWorldSpaceAR(const Vec2& local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }

    // --- looks ---
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    // When enabled, children's drawn opacity / colour are multiplied by this node's.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Opacity and colour as last drawn (own value times the cascading ancestors').
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }

    // --- stage ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops actions and timers of this node and all descendants.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- scheduling (timers are keyed by name per node) ---
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // interval 0 = every frame; repeat = extra runs after the first (REPEAT_FOREVER by default).
    void schedule(std::function<void(float)> fn, const std::string& key, float interval = 0,
                  unsigned repeat = 0xfffffffeu, float delay = 0);
    void scheduleOnce(std::function<void(float)> fn, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    // Inline: pieces are asked every frame, and most have no actions (no manager to ask).
    Action* getActionByTag(int tag) const { return actionManagers_ ? actionByTag(tag) : nullptr; }
    unsigned numberOfRunningActions() const;

    // --- drawing ---
    // Draws this node and its children; `parent` is the parent's node-to-world transform.
    virtual void visit(Renderer& renderer, const AffineTransform& parent, uint8_t parentOpacity,
                       const Color3B& parentColor);
    // Draws only this node's own content; `world` is its node-to-world transform.
    virtual void draw(Renderer& renderer, const AffineTransform& world);

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

    // Public for create(); owners release() rather than delete.
    Node() = default;
    ~Node() override;

protected:

    std::vector<Node*> children_;
    Node* parent_ = nullptr;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool running_ = false;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_, displayedColor_;
    int tag_ = INVALID_TAG;
    int zOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

private:
    friend class ActionManager;
    Action* actionByTag(int tag) const;
    void detachChild(Node* child, bool cleanup);
    void insertChild(Node* child, int z);
    // The child's index in children_, npos when it is not there; see indexInParent_.
    size_t findChild(const Node* child) const;
    void renumberChildren(size_t from) const;
    static constexpr size_t npos = static_cast<size_t>(-1);
    static constexpr size_t kRenumberAfter = 16;

    // The action manager's record of this node, so that per-frame questions ("is a move
    // running?") skip its map. Set by the first manager that holds the node; any other
    // manager falls back to its map, and none is asked at all while the count is zero.
    ActionManager* actionOwner_ = nullptr;
    ActionEntry* actionEntry_ = nullptr;
    unsigned actionManagers_ = 0;

    // Where this node was in its parent's children_ when last numbered (added, sorted,
    // renumbered): removing a child from a board of a hundred starts its search there.
    mutable size_t indexInParent_ = 0;

    mutable bool dirty_ = true;
    mutable bool reorderDirty_ = false;
    mutable AffineTransform transform_;
};

}  // namespace engine
