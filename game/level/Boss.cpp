// The enemy on the board: set-up, the turn after each move, the colour rule of the
// monsters and the skeleton's animation listener.
#include "game/level/Boss.h"

#include <algorithm>
#include <cstdlib>

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionProgress.h"
#include "engine/action/ActionTimeline.h"
#include "engine/base/Log.h"
#include "engine/fx/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "game/board/GameScene.h"
#include "game/board/GameTypes.h"

using namespace engine;

namespace {

const char* const kSkeletonJson = "boss/ice/skeleton.json";
const char* const kSkeletonAtlas = "boss/ice/skeleton.atlas";

const char* eventName(SkeletonEventType t) {
    switch (t) {
        case SkeletonEventType::Start: return "start";
        case SkeletonEventType::End: return "end";
        case SkeletonEventType::Complete: return "complete";
        default: return "event";
    }
}

}  // namespace

Boss::~Boss() {
    if (healthBar) {
        // The bar's pending run calls back into this boss.
        healthBar->stopAllActions();
        // Gives back the retain() taken in initBoss.
        healthBar->release();
    }
}

// Both types use the same skeleton files, but a boss gets 180 health, a bar and a turn on every
// third move, while a monster gets 1 health, a random colour and a turn on every move. The result
// is true even when no skeleton could be made.
bool Boss::initBoss(int type) {
    bossType = type;
    if (type == TYPE_BOSS) {
        maxHealth = shownHealth = health = 180;
        turnInterval = 3;
        if (Sprite* ground = Sprite::create("boss/ice/ice_land_boss.png")) addChild(ground);
        skeleton = SkeletonAnimation::createWithFile(kSkeletonJson, kSkeletonAtlas, 1);
        Sprite* full = Sprite::create("health_bar_full.png");
        healthBar = ProgressTimer::create(full ? full : Sprite::create());
        healthBar->setType(ProgressTimer::Type::BAR);
        healthBar->setMidpoint(Vec2(-1, 0));
        healthBar->setBarChangeRate(Vec2(1, 0));
        healthBar->setPercentage(100);
        healthBar->setPosition(Vec2(0, 60));
        // Kept alive here until the scene adopts it (the level set-up moves it there).
        healthBar->retain();
    } else {
        turnInterval = 1;
        colourKind = kinds::randomColour();
        skeleton = SkeletonAnimation::createWithFile(kSkeletonJson, kSkeletonAtlas, 0.5f);
        health = 1;
    }
    if (skeleton) {
        skeleton->setAnimation(0, "stand", true);
        addChild(skeleton);
        skeleton->setAnimationListener([this](SkeletonAnimation*, int track, SkeletonEventType t,
                                              const std::string& name, const SkeletonEvent* e, int loops) {
            animationStateEvent(name, track, t, e, loops);
        });
    } else {
        // The monster still blocks its cell and dies by its colour; it is only not drawn.
        log("boss type %d: no skeleton from %s", type, kSkeletonJson);
    }
    // Comes after the skeleton is made, because the tint is set on it.
    if (type != TYPE_BOSS) changeColorBossByType(colourKind);
    turnCount = 0;
    scheduleUpdate();
    return true;
}

void Boss::setCell(int x, int y) {
    cellRef = DataCell::create(x, y);
}

void Boss::update(float) {}

// turnCount is raised before the test, so with turnInterval 3 the first two calls return early and
// the third acts and starts over from 0; with 1 every call acts.
void Boss::nextTurn() {
    if (++turnCount < turnInterval) return;
    turnCount = 0;
    if (bossType == TYPE_MONSTER) {
        colourKind = colourKind >= kinds::LAST_COLOUR ? kinds::FIRST_COLOUR : colourKind + 1;
        changeColorBossByType(colourKind);
        return;
    }
    // Tests health, not shownHealth, so a boss whose last hit is still running down the bar can
    // attack once more.
    if (health > 0) {
        if (skeleton) skeleton->setAnimation(0, "fire", false);
        if (scene) scene->bossAttackIce(this);
    }
}

void Boss::dropDownHealth(int damage) {
    // At 0 the hits already under way add up to the full health, so further ones are dropped.
    if (shownHealth < 1) return;
    shownHealth = std::max(0, shownHealth - damage);
    if (healthBar && maxHealth > 0) {
        // Multiplying before the integer division keeps the percentage: a hit of 50 on a full boss
        // gives 130 * 100 / 180 = 72, while 130 / 180 would be 0.
        float to = static_cast<float>(shownHealth * 100 / maxHealth);
        // Each hit restarts the bar from where it stands; the health itself is taken when
        // this hit's run ends, so the win is seen only after the bar has run down.
        healthBar->runAction(Sequence::create({ProgressFromTo::create(0.5f, healthBar->getPercentage(), to),
                                               CallFunc::create([this, damage] { subHealth(this, damage); })}));
    } else {
        subHealth(this, damage);
    }
    if (skeleton) skeleton->setAnimation(0, "damage", false);
}

// Called with health already at 0, it skips the subtraction and goes straight to the death
// animation; a hit that leaves some health changes only the number.
void Boss::subHealth(Node*, int damage) {
    if (health > 0) {
        health = std::max(0, health - damage);
        if (health > 0) return;
    }
    if (skeleton) skeleton->setAnimation(0, "death", false);
}

// A matching colour zeroes a monster's health without animating anything; a boss ignores this call
// and loses health through dropDownHealth.
void Boss::jewelAttack(int kind) {
    if (bossType == TYPE_MONSTER && colourKind == kind) health = 0;
}

void Boss::changeColorBossByType(int colour) {
    static const Color3B tints[] = {{255, 0, 0}, {255, 0, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}};
    if (!kinds::isColour(colour) || !skeleton) return;
    // Colours count from 1, so colour 1 reads tints[0]; the isColour test keeps other kinds from
    // being used as an index.
    skeleton->setColor(tints[colour - 1]);
}

// Chains the skeleton's animations. Only Complete has an effect, the other events are just logged:
// "fire" and "damage" lead back to the looping "stand", and "death" to a one-second fade of the
// skeleton.
void Boss::animationStateEvent(const std::string& animation, int track, SkeletonEventType eventType,
                               const SkeletonEvent* event, int loopCount) {
    if (eventType == SkeletonEventType::Event) {
        if (event)
            log("%d event: %s, %s: %d, %f, %s", track, animation.c_str(), event->name.c_str(), event->intValue,
                static_cast<double>(event->floatValue), event->stringValue.c_str());
        return;
    }
    if (eventType != SkeletonEventType::Complete) {
        log("%d %s: %s", track, eventName(eventType), animation.c_str());
        return;
    }
    log("%d complete: %s, %d", track, animation.c_str(), loopCount);
    if (!skeleton) return;
    if (animation == "fire" || animation == "damage") {
        skeleton->addAnimation(0, "stand", true, 0);
    } else if (animation == "death") {
        skeleton->runAction(FadeOut::create(1.0f));
    } else if (animation == "stand" && health <= 0) {
        // Catches a creature whose health reached 0 without "death" being started, as jewelAttack
        // leaves it.
        skeleton->addAnimation(0, "death", false, 0);
    }
}
