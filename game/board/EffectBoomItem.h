// One particle of an area blast: a short streak with the cleared piece's picture that
// starts on the piece's cell and spirals into the bomb, faster every frame.
//
// The spiral is stepped once per frame (distance shrinks by the speed each step), so its
// shape is the same at any frame rate the board is driven with.
#pragma once

#include "engine/fx/MotionStreak.h"

class EffectBoomItem : public engine::MotionStreak {
public:
    static EffectBoomItem* create(float fadeTime, float minSeg, float stroke, const engine::Color3B& colour,
                                  engine::Texture2D* texture);

    // Starts the spiral: it circles `from` and begins at `to`.
    void initMotion(const engine::Vec2& from, const engine::Vec2& to);
    // One step; sets `done` once the particle has passed the centre by 20 points.
    void updateMotion(float dt);

    engine::Vec2 centre;
    float distance = 0;
    float speed = 0;
    float angle = 0;  // degrees
    bool done = false;
};
