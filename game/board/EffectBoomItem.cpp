/*
 * Keeps the particle in polar form around its centre: initMotion turns the two points into a
 * distance and an angle, and updateMotion changes those and converts them back to a position.
 */
#include "game/board/EffectBoomItem.h"

#include <cmath>

using namespace engine;

namespace {
constexpr float kPi = 3.14159265358979f;
}

EffectBoomItem* EffectBoomItem::create(float fadeTime, float minSeg, float stroke, const Color3B& colour,
                                       Texture2D* texture) {
    return createAutoreleased<EffectBoomItem>(fadeTime, minSeg, stroke, colour, texture);
}

void EffectBoomItem::initMotion(const Vec2& from, const Vec2& to) {
    centre = from;
    Vec2 d = to - from;
    distance = d.length();
    setPosition(to);
    angle = std::atan2(d.y, d.x) * 180.0f / kPi;
    speed = 1;
    done = false;
}

void EffectBoomItem::updateMotion(float dt) {
    // With dt 1/60 the first step gives speed 1.33, a turn of 6 degrees and a distance 1.33
    // shorter.
    speed += 20 * dt;
    angle += 3 * speed + 2;
    distance -= speed;
    if (distance > 0) {
        float rad = angle * kPi / 180.0f;
        setPosition(centre + Vec2(std::cos(rad), std::sin(rad)) * distance);
    }
    if (distance < -20) done = true;
}
