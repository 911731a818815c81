#include "game/board/EffectJewel4.h"

#include "engine/action/ActionNodeInstant.h"
#include "engine/action/ActionTimeline.h"
#include "engine/fx/MotionStreak.h"
#include "engine/render/Texture2D.h"

using namespace engine;

EffectJewel4* EffectJewel4::create(Texture2D* texture) {
    auto* e = new (std::nothrow) EffectJewel4();
    if (!e || !e->initWithTexture(texture)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}

// A missing picture still gives a (blank) copy: the sweep it carries must run regardless.
bool EffectJewel4::initWithTexture(Texture2D* texture) {
    return texture ? Sprite::initWithTexture(texture) : Sprite::init();
}

void EffectJewel4::setStreak(float stroke, Texture2D* texture) {
    if (MotionStreak* s = MotionStreak::create(STREAK_FADE, 0.5f, stroke, Color3B{255, 255, 255}, texture))
        streak = s;
}

void EffectJewel4::onEnter() {
    Sprite::onEnter();
    if (streak && !streak->getParent() && getParent()) {
        streak->setPosition(getPosition());
        getParent()->addChild(streak.get(), getZOrder() - 1);
    }
    scheduleUpdate();
}

void EffectJewel4::onExit() {
    // The trail fades out on its own once the copy stops feeding it.
    if (streak && streak->getParent())
        streak->runAction(Sequence::create({DelayTime::create(STREAK_FADE), RemoveSelf::create()}));
    Sprite::onExit();
}

void EffectJewel4::update(float) {
    if (streak) streak->setPosition(getPosition());
}
