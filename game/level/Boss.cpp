// The enemy on the board: set-up, the turn after each move, the colour rule of the
// monsters and the skeleton's animation listener.
#include "game/level/Boss.h"

#include <cstdlib>

#include "engine/action/ActionFade.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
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

Boss::~Boss() = default;

bool Boss::initBoss(int type) {
    bossType = type;
    if (type == TYPE_BOSS) {
        maxHealth = shownHealth = health = 180;
        turnInterval = 3;
        if (Sprite* ground = Sprite::create("boss/ice/ice_land_boss.png")) addChild(ground);
        skeleton = SkeletonAnimation::createWithFile(kSkeletonJson, kSkeletonAtlas, 1);
        // The health bar and the ice attack come with the boss battles.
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
    if (type != TYPE_BOSS) changeColorBossByType(colourKind);
    turnCount = 0;
    scheduleUpdate();
    return true;
}

void Boss::setCell(int x, int y) {
    cellRef = DataCell::create(x, y);
}

void Boss::update(float) {}

void Boss::nextTurn() {
    if (++turnCount < turnInterval) return;
    turnCount = 0;
    if (bossType == TYPE_MONSTER) {
        colourKind = colourKind >= kinds::LAST_COLOUR ? kinds::FIRST_COLOUR : colourKind + 1;
        changeColorBossByType(colourKind);
    }
    // The boss's ice attack comes with the boss battles.
}

void Boss::jewelAttack(int kind) {
    if (bossType == TYPE_MONSTER && colourKind == kind) health = 0;
}

void Boss::changeColorBossByType(int colour) {
    static const Color3B tints[] = {{255, 0, 0}, {255, 0, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}};
    if (!kinds::isColour(colour) || !skeleton) return;
    skeleton->setColor(tints[colour - 1]);
}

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
        skeleton->addAnimation(0, "death", false, 0);
    }
}
