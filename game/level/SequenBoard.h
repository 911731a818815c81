// The strip under the board of a "clear_sequen" level: a queue of sequences of distinct
// jewel kinds, the current one drawn as dimmed pictures that light one by one. A wrong kind
// dims the lit slots (each with a break animation) and restarts the current sequence.
//
// What to watch for: `current` is the queue's front; checkClearSequen() pops it, and
// initJewels() must only be called while the queue still holds one (nextSequenJewels()
// said so).
#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
class LabelTTF;
}

class GameScene;

class SequenJewel : public engine::Ref {
public:
    static SequenJewel* create() { return engine::createAutoreleased<SequenJewel>(); }
    bool init() { return true; }
    std::vector<int> kinds;
};

class SequenBoard : public engine::Layer {
public:
    static constexpr int TAG_SLOT = 4;

    static SequenBoard* create() { return engine::createAutoreleased<SequenBoard>(); }
    bool init() override;

    // `sequenceCount` + 1 sequences of `kindCount` distinct kinds (at most 5).
    void initData(int sequenceCount, int kindCount);
    // Makes the queue's front current and draws its pictures; the old ones slide away.
    void initJewels(GameScene* scene);
    bool checkActive(int kind) const;
    // Lights the next slot for the right kind (true); otherwise dims every lit slot and
    // restarts the sequence (false).
    bool activeSlotByType(int kind);
    bool checkClearSequen();
    bool nextSequenJewels();
    float getPositionXCurrentSlot() const { return static_cast<float>(progress) * 77 + 154; }
    int remaining() const { return static_cast<int>(queue.size()); }

    GameScene* scene = nullptr;                // not owned
    engine::LabelTTF* remainingLabel = nullptr;  // child
    engine::RefPtr<SequenJewel> current;         // the queue's front (kept while it flies off)
    int progress = 0;
    std::vector<engine::RefPtr<SequenJewel>> queue;

private:
    int shownSlots = 0;  // pictures of the current sequence on the strip
};
