/*
 * Runs a strip of jewel kinds that must be collected in order. The caller drives it: initData()
 * fills the queue, initJewels() shows the front, and activeSlotByType() takes each arriving kind.
 * When checkClearSequen() reports completion and pops the front, nextSequenJewels() tells whether
 * initJewels() may run again. The position in the sequence is kept in progress, which is also the
 * index of the next slot to light.
 */
#include "game/level/SequenBoard.h"

#include <cstdio>
#include <cstdlib>

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionNodeInstant.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/text/LabelTTF.h"
#include "game/board/GameScene.h"

using namespace engine;

namespace {

// Falls back to an empty sprite, so the caller can use the result unchecked and the slot still
// gets its tag.
Sprite* kindPicture(int kind) {
    char file[32];
    std::snprintf(file, sizeof file, "jewels/jewel%d.png", kind);
    Sprite* s = Sprite::create(file);
    return s ? s : Sprite::create();
}

}  // namespace

bool SequenBoard::init() {
    if (!Layer::init()) return false;
    if (Sprite* bg = Sprite::create("bg_mode_sequen.png")) {
        bg->setPosition(Vec2(bg->getContentSize().width / 2 + 20, 0));
        addChild(bg);
    }
    remainingLabel = LabelTTF::create("0", "qua.ttf", 45);
    if (!remainingLabel) return false;  // a strip that cannot show its count is not built
    remainingLabel->enableStroke(Color3B{0, 0, 0}, 1.5f);
    remainingLabel->setPosition(Vec2(77, 0));
    addChild(remainingLabel, 1);
    return true;
}

void SequenBoard::initData(int sequenceCount, int kindCount) {
    queue.clear();
    // A sequence draws from five kinds without repeats. A sixth draw would find the pool empty and
    // take a remainder by zero.
    if (kindCount > 5) kindCount = 5;
    for (int n = 0; n <= sequenceCount; ++n) {
        SequenJewel* seq = SequenJewel::create();
        std::vector<int> pool = {1, 2, 3, 4, 5};
        for (int i = 0; i < kindCount; ++i) {
            // Drawing index 2 from {1, 2, 3, 4, 5} takes kind 3 and leaves {1, 2, 4, 5}, so no
            // kind comes twice.
            size_t at = static_cast<size_t>(lrand48()) % pool.size();
            seq->kinds.push_back(pool[at]);
            pool.erase(pool.begin() + static_cast<long>(at));
        }
        queue.emplace_back(seq);
    }
}

void SequenBoard::initJewels(GameScene* owner) {
    progress = 0;
    scene = owner;
    if (queue.empty()) {
        log("sequence board: no sequence left to show");
        return;
    }
    current = queue.front();
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(queue.size()));
    remainingLabel->setString(text);
    // Here shownSlots is still the previous sequence's count; it is replaced only after the old
    // pictures have been sent off.
    for (int i = 0; i < shownSlots; ++i) {
        Node* old = getChildByTag(TAG_SLOT + i);
        if (!old) continue;
        old->setTag(-1);  // the new pictures take the tags at once
        old->runAction(Sequence::create({MoveBy::create(1.0f, Vec2(1000, 0)), RemoveSelf::create()}));
    }
    shownSlots = static_cast<int>(current->kinds.size());
    for (int i = 0; i < shownSlots; ++i) {
        Sprite* s = kindPicture(current->kinds[static_cast<size_t>(i)]);
        // The same formula as getPositionXCurrentSlot(), so the two must change together: slot 2
        // stands at 308.
        s->setPosition(Vec2(static_cast<float>(i) * 77 + 154, 0));
        s->setOpacity(120);
        addChild(s, 2, TAG_SLOT + i);
    }
}

bool SequenBoard::checkActive(int kind) const {
    if (!current || progress >= static_cast<int>(current->kinds.size())) return false;
    return current->kinds[static_cast<size_t>(progress)] == kind;
}

// With kinds {3, 1, 4} and progress 2, a 4 lights the last slot, while a 3 dims slots 1 and 0 and
// sets progress to 0. That wrong 3 is not counted as the first of the new attempt. False can also
// mean that nothing changed, when the sequence is already complete.
bool SequenBoard::activeSlotByType(int kind) {
    // A sequence already completed (a late arrival after the last slot lit) takes nothing.
    if (!current || progress >= static_cast<int>(current->kinds.size())) return false;
    if (checkActive(kind)) {
        if (Node* slot = getChildByTag(TAG_SLOT + progress)) slot->setOpacity(255);
        ++progress;
        return true;
    }
    Texture2D* ice = TextureCache::getInstance()->textureForKey("ice.png");
    if (!ice) ice = TextureCache::getInstance()->addImage("ice.png");
    // Only the lit slots break: the slot at `progress` itself was never lit.
    for (int n = progress - 1; n >= 0; --n) {
        Node* slot = getChildByTag(TAG_SLOT + n);
        if (!slot) continue;
        slot->setOpacity(120);
        if (scene)
            if (Sprite* crack = scene->createAnimateSprite(ice, 5, 0.1f, 0, scene)) {
                crack->setPosition(slot->getPosition());
                addChild(crack, 40);
            }
    }
    progress = 0;
    return false;
}

// Call this once per completed sequence: progress stays at full length until initJewels() resets
// it, so a second call before then would pop another sequence.
bool SequenBoard::checkClearSequen() {
    if (!current || progress != static_cast<int>(current->kinds.size())) return false;
    if (!queue.empty()) queue.erase(queue.begin());
    return true;
}

// Only reports whether a sequence is left. With none, initJewels() does not write the count, so
// the "0" is set here.
bool SequenBoard::nextSequenJewels() {
    if (!queue.empty()) return true;
    remainingLabel->setString("0");
    return false;
}
