// A copy of a striped jewel that runs along the line it clears, trailing a streak.
//
// The streak lives beside the copy in the copy's parent, because a streak draws in its
// parent's space from its own position; the copy moves it to where it stands every frame.
// When the copy leaves, the streak stays until its trail has faded and then goes too.
#pragma once

#include "engine/base/Ref.h"
#include "engine/fx/MotionStreak.h"
#include "engine/render/Sprite.h"

namespace engine {
class Texture2D;
}  // namespace engine

class EffectJewel4 : public engine::Sprite {
public:
    static constexpr float STREAK_FADE = 0.5f;

    // A null texture gives a blank copy.
    static EffectJewel4* create(engine::Texture2D* texture);
    bool initWithTexture(engine::Texture2D* texture) override;

    // The trail: fade 0.5 s, minimum segment 0.5, `stroke` wide, white, `texture` stretched
    // along it. Call before the copy goes on stage.
    void setStreak(float stroke, engine::Texture2D* texture);
    engine::MotionStreak* getStreak() const { return streak.get(); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    EffectJewel4() = default;
    ~EffectJewel4() override = default;

private:
    engine::RefPtr<engine::MotionStreak> streak;
};
