/*
 * Runs one blast from set-up to self-removal. addSource and addItem fill it, then each update
 * steps the particles, drops those that are done and swells the glow. An empty particle list
 * starts the fade, and the end of the fade unlocks the scene and detaches the node.
 */
#include "game/board/EffectBoom.h"

#include <algorithm>

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionTimeline.h"
#include "engine/fx/FrameStripSprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "game/board/EffectBoomItem.h"
#include "game/board/GameScene.h"
#include "game/board/Jewel.h"

using namespace engine;

FrameStripSprite* createAnimateSprite(Texture2D* texture, int frames, float delay) {
    return FrameStripSprite::create(texture, frames, delay, false, FrameStripSprite::AtEnd::Keep);
}

bool EffectBoom::init() {
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

EffectBoom::~EffectBoom() = default;

void EffectBoom::addSource(Texture2D* texture, Jewel* jewel, GameScene* s) {
    // Set before the null check, so a blast without a piece can still unlock the scene when it
    // ends.
    scene = s;
    if (!jewel) return;
    source = texture ? Sprite::createWithTexture(texture) : Sprite::create();
    if (source) {
        source->setPosition(jewel->getPosition());
        addChild(source, 2);
    }
    wind = createAnimateSprite(TextureCache::getInstance()->textureForKey("jewel_wind.png"), 6, 0.05f);
    if (wind) {
        wind->setPosition(jewel->getPosition());
        addChild(wind, 3);
    }
}

void EffectBoom::addItem(EffectBoomItem* item) {
    if (!item) return;
    items.push_back(item);
    addChild(item, 1);
}

void EffectBoom::update(float dt) {
    if (finished) return;
    for (EffectBoomItem* item : items) item->updateMotion(dt);
    // The list holds plain pointers, so an item leaves it in the same pass that detaches it; a
    // later step could otherwise touch a freed node.
    std::erase_if(items, [](EffectBoomItem* item) {
        if (!item->done) return false;
        item->removeFromParent();
        return true;
    });
    if (source && source->getScale() < SOURCE_MAX_SCALE) source->setScale(source->getScale() + 0.005f);
    if (wind && wind->isDone()) wind->setVisible(false);
    if (!items.empty()) return;
    if (!fading) {
        fading = true;
        // Without a glow there is no fade to wait for, so the blast ends in this same update.
        if (source)
            source->runAction(Sequence::create({FadeOut::create(0.2f), CallFunc::create([this] { faded = true; })}));
        else
            faded = true;
    }
    if (!faded) return;
    // Makes any further update return at once, so the scene is unlocked only once.
    finished = true;
    if (scene) scene->unlockUpdate();
    // Removing itself from inside its own update: keep it alive until the frame ends.
    retain();
    autorelease();
    removeFromParent();
}
