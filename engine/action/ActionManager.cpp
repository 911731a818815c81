#include "engine/action/ActionManager.h"

#include <algorithm>
#include <utility>

#include "engine/action/Action.h"
#include "engine/action/ActionPool.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// A node's actions: nearly always one or two, held in the entry itself, so that an entry
// made for a fresh manager (every level has its own) costs no trip to the heap.
class ActionList {
public:
    ActionList() = default;
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;
    ~ActionList() {
        if (data_ != inline_) actionpool::deallocate(data_, cap_ * sizeof(Action*));
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Action*& operator[](size_t i) { return data_[i]; }
    Action** begin() { return data_; }
    Action** end() { return data_ + size_; }
    void push_back(Action* a) {
        if (size_ == cap_) grow();
        data_[size_++] = a;
    }
    // Keeps the room.
    void clear() { size_ = 0; }
    // A plain loop: the list is nearly always one or two long.
    void eraseNulls() {
        size_t kept = 0;
        for (size_t i = 0; i < size_; ++i) {
            if (data_[i]) data_[kept++] = data_[i];
        }
        size_ = kept;
    }

private:
    void grow() {
        const size_t cap = cap_ * 2;
        auto* data = static_cast<Action**>(actionpool::allocate(cap * sizeof(Action*)));
        std::copy(begin(), end(), data);
        if (data_ != inline_) actionpool::deallocate(data_, cap_ * sizeof(Action*));
        data_ = data;
        cap_ = cap;
    }

    Action* inline_[2];
    Action** data_ = inline_;
    size_t size_ = 0;
    size_t cap_ = 2;
};
}  // namespace

struct ActionEntry {
    // Beyond the spare ones, entries come and go with bursts of moving pieces.
    static void* operator new(std::size_t size) { return actionpool::allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { actionpool::deallocate(p, size); }

    Node* target;
    ActionList actions;  // null = removed, compacted later
    ActionEntry* prev;
    ActionEntry* next;
    uint64_t arrival;  // the order of the list, for compact()
    bool paused = false;
    bool removed = false;
    bool holes = false;    // some slot of actions is null
    bool changed = false;  // in the manager's changed_
};

ActionManager::ActionManager() { spare_.reserve(kSpareEntries); }

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
    // None left unless a release above added some.
    for (Entry* e = head_; e;) delete std::exchange(e, e->next);
    for (Entry* e : spare_) delete e;
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    if (!target) return nullptr;
    if (target->actionOwner_ == this) return target->actionEntry_;
    if (target->actionManagers_ == 0) return nullptr;
    return findByKey(target);
}

// A walk rather than a map: only a second manager of a node and removeAction() get here,
// and a map would cost an allocation for every node that starts moving.
ActionManager::Entry* ActionManager::findByKey(const Node* target) const {
    if (!target) return nullptr;
    for (Entry* e = head_; e; e = e->next) {
        if (e->target == target && !e->removed) return e;
    }
    return nullptr;
}

inline void ActionManager::changed(Entry* e) {
    needsCompact_ = true;
    if (e->changed) return;
    e->changed = true;
    changed_.push_back(e);
}

void ActionManager::unlink(Entry* e) {
    (e->prev ? e->prev->next : head_) = e->next;
    (e->next ? e->next->prev : tail_) = e->prev;
}

// The entry is no longer found (its node is still retained by it, so still alive).
void ActionManager::forget(Entry* e) {
    Node* n = e->target;
    --n->actionManagers_;
    if (n->actionOwner_ == this) {
        n->actionOwner_ = nullptr;
        n->actionEntry_ = nullptr;
    }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        if (spare_.empty()) {
            e = new Entry();
        } else {
            e = spare_.back();
            spare_.pop_back();
        }
        e->prev = tail_;
        e->next = nullptr;
        (tail_ ? tail_->next : head_) = e;
        tail_ = e;
        e->arrival = arrivals_++;
        e->target = target;
        e->paused = paused;
        e->removed = false;
        target->retain();
        if (target->actionManagers_++ == 0) {
            target->actionOwner_ = this;
            target->actionEntry_ = e;
        }
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    // Removing a target's actions compacts the list, so walk a copy of the targets; each
    // stays alive until its own entry is compacted.
    std::vector<Node*> targets;
    for (Entry* e = head_; e; e = e->next) {
        if (!e->removed) targets.push_back(e->target);
    }
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (Action*& a : e->actions) {
        if (!a) continue;
        Action* dead = a;
        a = nullptr;
        dead->stop();
        dead->release();
    }
    e->removed = true;
    forget(e);
    changed(e);
    compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The action may outlive the node it ran on: look the node up without touching it.
    Entry* e = findByKey(action->getOriginalTarget());
    if (!e) return;
    for (Action*& a : e->actions) {
        if (a == action) {
            a = nullptr;
            e->holes = true;
            changed(e);
            action->stop();
            action->release();
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (Action*& a : e->actions) {
        if (a && a->getTag() == tag) {
            Action* dead = a;
            a = nullptr;
            e->holes = true;
            changed(e);
            dead->stop();
            dead->release();
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions) {
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    return static_cast<unsigned>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

void ActionManager::pauseTarget(const Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::compact() {
    if (updating_ || !needsCompact_) return;
    needsCompact_ = false;
    // Close the holes and take out the removed entries. Release their targets last, in the
    // order of the list: freeing a node may call back into this manager. Entries are kept
    // for reuse: pieces start and end actions every step.
    std::sort(changed_.begin(), changed_.end(), [](const Entry* a, const Entry* b) { return a->arrival < b->arrival; });
    dropped_.clear();
    for (Entry* e : changed_) {
        e->changed = false;
        if (e->holes) {
            e->actions.eraseNulls();
            e->holes = false;
            if (e->actions.empty() && !e->removed) {
                e->removed = true;
                forget(e);
            }
        }
        if (!e->removed) continue;
        unlink(e);
        dropped_.push_back(e->target);
        if (spare_.size() < kSpareEntries) {
            e->actions.clear();
            spare_.push_back(e);
        } else {
            delete e;
        }
    }
    changed_.clear();
    if (dropped_.empty()) return;
    // A release below may re-enter compact() and reuse dropped_, so walk a copy.
    std::vector<Node*> dropped;
    dropped.swap(dropped_);
    for (Node* n : dropped) n->release();
    if (dropped_.empty()) dropped_.swap(dropped);
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Entries added meanwhile wait for the next frame; none leaves the list until compact().
    Entry* const last = tail_;
    const auto step = [this, dt](Entry* e, size_t j) {
        Action* a = e->actions[j];
        if (!a) return;
        a->retain();  // the action may remove itself (or everything) while stepping
        const bool done = a->advance(dt);
        if (done && e->actions[j] == a) {
            e->actions[j] = nullptr;
            e->holes = true;
            changed(e);
            a->stop();
            a->release();
        }
        a->release();
    };
    for (Entry* e = head_; e; e = e == last ? nullptr : e->next) {
        if (e->removed || e->paused) continue;
        const size_t count = e->actions.size();
        if (count == 1) {
            step(e, 0);  // nearly every entry: no loop, nothing after it to skip
            continue;
        }
        for (size_t j = 0; j < count; ++j) {
            step(e, j);
            if (e->removed) break;
        }
    }
    updating_ = false;
    compact();
}

}  // namespace engine
