#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace engine {

struct ActionManager::Entry {
    Node* target;
    std::vector<Action*> actions;  // null = removed, compacted later
    bool paused = false;
    bool removed = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); compact(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        entries_.push_back(std::make_unique<Entry>());
        e = entries_.back().get();
        e->target = target;
        e->paused = paused;
        target->retain();
        byTarget_[target] = e;
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    // Removing a target's actions compacts entries_, so walk a copy of the targets; each
    // stays alive until its own entry is compacted.
    std::vector<Node*> targets;
    targets.reserve(entries_.size());
    for (auto& e : entries_) {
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
    byTarget_.erase(target);
    compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entry* e = find(action->getOriginalTarget());
    if (!e) return;
    for (Action*& a : e->actions) {
        if (a == action) {
            a = nullptr;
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
    if (updating_) return;
    for (auto& e : entries_) {
        std::erase(e->actions, nullptr);
        if (e->actions.empty() && !e->removed) {
            e->removed = true;
            byTarget_.erase(e->target);
        }
    }
    // Release targets last: freeing a node may call back into this manager.
    std::vector<Node*> dropped;
    std::erase_if(entries_, [&](const auto& e) {
        if (!e->removed) return false;
        dropped.push_back(e->target);
        return true;
    });
    for (Node* n : dropped) n->release();
}

void ActionManager::update(float dt) {
    updating_ = true;
    size_t entryCount = entries_.size();
    for (size_t i = 0; i < entryCount; ++i) {
        Entry* e = entries_[i].get();
        if (e->removed || e->paused) continue;
        size_t count = e->actions.size();
        for (size_t j = 0; j < count; ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            a->retain();  // the action may remove itself (or everything) while stepping
            a->step(dt);
            if (e->actions[j] == a && a->isDone()) {
                e->actions[j] = nullptr;
                a->stop();
                a->release();
            }
            a->release();
            if (e->removed) break;
        }
    }
    updating_ = false;
    compact();
}

}  // namespace engine
