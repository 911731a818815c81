#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/NearlySorted.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
uint64_t nextArrival = 1;
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    // A node may die while timers or actions still name it (removed without cleanup);
    // drop them so nothing calls into freed memory.
    Director* d = Director::getInstanceIfAlive();
    if (d) {
        d->getScheduler()->unscheduleAllForTarget(this);
        if (actionManagers_) d->getActionManager()->removeAllActionsFromTarget(this);
    }
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }

// --- tree ---

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : INVALID_TAG); }
void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : INVALID_TAG); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child == this) return;
    if (child->parent_) {
        log("Node::addChild: child already has a parent; ignored");
        return;
    }
    child->retain();
    child->tag_ = tag;
    insertChild(child, zOrder);
    child->parent_ = this;
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    child->zOrder_ = z;
    child->orderOfArrival_ = nextArrival++;
    child->indexInParent_ = children_.size();
    children_.push_back(child);
    reorderDirty_ = true;
}

void Node::sortChildren() const {
    if (!reorderDirty_) return;
    auto& kids = const_cast<std::vector<Node*>&>(children_);
    sortNearlySorted(kids.begin(), kids.end(), [](const Node* a, const Node* b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->orderOfArrival_ < b->orderOfArrival_;
    });
    renumberChildren(0);
    reorderDirty_ = false;
}

void Node::renumberChildren(size_t from) const {
    for (size_t i = from; i < children_.size(); ++i) children_[i]->indexInParent_ = i;
}

// Children only ever move towards the front between renumberings (an erase shifts the
// ones behind it; additions go to the end), so a child is at or before its recorded index.
// The walk back from there is short unless many siblings before it went since; then the
// ones from it on are renumbered, which keeps the walks short for good.
size_t Node::findChild(const Node* child) const {
    const size_t n = children_.size();
    if (n == 0) return npos;
    const size_t start = std::min(child->indexInParent_, n - 1);
    for (size_t i = start + 1; i-- > 0;) {
        if (children_[i] != child) continue;
        if (start - i > kRenumberAfter) renumberChildren(i);
        return i;
    }
    // Not reached while the rule above holds; a child not found before is searched after.
    for (size_t i = start + 1; i < n; ++i) {
        if (children_[i] == child) {
            renumberChildren(0);
            return i;
        }
    }
    return npos;
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    child->zOrder_ = zOrder;
    child->orderOfArrival_ = nextArrival++;
    reorderDirty_ = true;
}

void Node::setZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        zOrder_ = z;
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    size_t i = findChild(child);
    if (i == npos) return;
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // onExit may have changed the list; unless the child is still where it was, look again.
    if (i >= children_.size() || children_[i] != child) i = findChild(child);
    if (i != npos) children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Detach one by one from a snapshot: exit handlers may remove siblings themselves.
    std::vector<Node*> kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->parent_ == this) detachChild(c, cleanup);
    }
    for (Node* c : kids) c->release();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_) {
        if (c->tag_ == tag) return c;
    }
    return nullptr;
}

void Node::setUserObject(Ref* obj) { userObject_ = obj; }

// --- geometry ---

const AffineTransform& Node::nodeToParentTransform() const {
    if (dirty_) {
        float rad = -rotation_ * kPi / 180.0f;
        float c = std::cos(rad), s = std::sin(rad);
        Vec2 ap = getAnchorPointInPoints();
        float x = position_.x, y = position_.y;
        if (ignoreAnchor_) {
            x += ap.x;
            y += ap.y;
        }
        AffineTransform t;
        t.a = c * scaleX_;
        t.b = s * scaleX_;
        t.c = -s * scaleY_;
        t.d = c * scaleY_;
        t.tx = x - (t.a * ap.x + t.c * ap.y);
        t.ty = y - (t.b * ap.x + t.d * ap.y);
        transform_ = t;
        dirty_ = false;
    }
    return transform_;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->nodeToParentTransform());
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- stage ---

void Node::onEnter() {
    running_ = true;
    // Iterate over a snapshot: entering children may add or remove siblings.
    std::vector<Node*> kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->parent_ == this && !c->running_) c->onEnter();
    }
    for (Node* c : kids) c->release();
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
    }
    for (Node* c : kids) c->release();
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->parent_ == this) c->onExitTransitionDidStart();
    }
    for (Node* c : kids) c->release();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    running_ = false;
    std::vector<Node*> kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->parent_ == this && c->running_) c->onExit();
    }
    for (Node* c : kids) c->release();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<Node*> kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) c->cleanup();
    for (Node* c : kids) c->release();
}

// --- scheduling ---

void Node::scheduleUpdateWithPriority(int priority) {
    getScheduler()->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> fn, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    getScheduler()->schedule(std::move(fn), this, key, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(std::function<void(float)> fn, const std::string& key, float delay) {
    schedule(std::move(fn), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return getScheduler()->isScheduled(key, this); }
void Node::unscheduleAllSelectors() { getScheduler()->unscheduleAllForTarget(this); }

// A node no action manager holds has no actions to pause, resume or stop: the manager is
// not asked (every node that leaves the stage comes here).
void Node::pauseSchedulerAndActions() {
    getScheduler()->pauseTarget(this);
    if (actionManagers_) getActionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    getScheduler()->resumeTarget(this);
    if (actionManagers_) getActionManager()->resumeTarget(this);
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (actionManagers_) getActionManager()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }
Action* Node::actionByTag(int tag) const { return getActionManager()->getActionByTag(tag, this); }
unsigned Node::numberOfRunningActions() const {
    return actionManagers_ ? getActionManager()->numberOfRunningActionsInTarget(this) : 0;
}

// --- drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parent, uint8_t parentOpacity, const Color3B& parentColor) {
    if (!visible_) return;
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    displayedColor_ = {static_cast<uint8_t>(color_.r * parentColor.r / 255),
                       static_cast<uint8_t>(color_.g * parentColor.g / 255),
                       static_cast<uint8_t>(color_.b * parentColor.b / 255)};
    AffineTransform world = nodeToParentTransform().then(parent);
    sortChildren();
    // Children with negative z draw below this node's own content.
    size_t i = 0;
    uint8_t childOpacity = cascadeOpacity_ ? displayedOpacity_ : 255;
    Color3B childColor = cascadeColor_ ? displayedColor_ : colors::WHITE;
    // Drawing must not change the tree, so the list is walked in place (no per-frame copy).
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(renderer, world, childOpacity, childColor);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, childOpacity, childColor);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
