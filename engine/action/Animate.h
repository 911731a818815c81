// Plays an Animation on a sprite: at each step shows the frame for the time reached, so a
// big step skips frames rather than falling behind. Frame i of a loop shows from i x delay;
// the last frame stays at the end. With restoreOriginalFrame the sprite gets back the
// picture it had at the start when the action ends or is stopped.
// On a node that is not a sprite it logs one line and shows nothing for its duration.
#pragma once

#include <cstddef>

#include "engine/action/Action.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Null, and a log line, for a null or empty animation.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_.get(); }

private:
    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;  // the target, when it is a sprite
    RefPtr<SpriteFrame> original_;
    static constexpr size_t kNoSlot = static_cast<size_t>(-1);
    size_t shownSlot_ = kNoSlot;  // frame slot (across all loops) shown last
};

}  // namespace engine
