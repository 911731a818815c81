/*
 * Draws a random three-kind code and checks offered jewel kinds against it strictly in order;
 * solvedCount both counts the solved slots and indexes the kind expected next.
 */
#include "game/level/Boom.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

using namespace engine;

bool Boom::init() {
    if (!Layer::init()) return false;
    for (int& k : code) k = static_cast<int>(lrand48() % 5) + 1;
    solvedCount = 0;
    if (Sprite* picture = Sprite::create("boom_special.png")) addChild(picture);
    log("boom code %d %d %d", code[0], code[1], code[2]);
    return true;
}

bool Boom::unlockBoomByJewel(int kind) {
    if (solvedCount >= SLOTS || kind != code[static_cast<size_t>(solvedCount)]) return false;
    ++solvedCount;
    return true;
}

// Slot 0 is upper left, slot 1 upper right; other values fall through to the bottom.
Vec2 Boom::getCurrentSuccessSlot(int slot) const {
    Vec2 at = getPosition();
    if (slot == 0) return at + Vec2(-30, 30);
    if (slot == 1) return at + Vec2(30, 30);
    return at + Vec2(0, -30);
}
