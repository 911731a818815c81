// Runs every action of every node once per frame, before the nodes' own updates.
//
// A target with actions is retained until its last action ends, so an action never steps
// a freed node. Actions added during a step start with the next frame; actions removed
// during a step are never stepped again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;
struct ActionEntry;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(const Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    using Entry = ActionEntry;
    // Reads the node's own record first; `target` must be alive.
    Entry* find(const Node* target) const;
    // Compares pointers only: for a node that may have been freed since.
    Entry* findByKey(const Node* target) const;
    void forget(Entry* e);
    // Notes that an entry got a hole or was removed, for compact().
    void changed(Entry* e);
    void unlink(Entry* e);
    void compact();

    // A level's end starts a few hundred pieces moving at once; each entry kept spares the
    // allocation of its action list.
    static constexpr size_t kSpareEntries = 512;

    // Owned. The entries in order of arrival, linked through themselves: compaction takes out
    // the ones that changed without walking (or moving) every other.
    Entry* head_ = nullptr;
    Entry* tail_ = nullptr;
    uint64_t arrivals_ = 0;
    std::vector<Entry*> changed_;  // entries with a hole or removed, each once
    std::vector<Entry*> spare_;    // emptied entries kept for reuse
    std::vector<Node*> dropped_;   // compact()'s scratch list
    bool updating_ = false;
    bool needsCompact_ = false;  // changed_ is not empty
};

}  // namespace engine
