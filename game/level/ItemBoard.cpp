/*
 * Builds a strip of two item buttons with their counts and turns taps on them into item use.
 * init() places the pictures, then loads the counts from UserDefault into the members, which act
 * as the working copy. Both buttons share userItem(), which tells them apart by tag, lowers and
 * stores the count, and reports the item to the scene through onUseItem(). Taps do nothing until
 * the scene pointer has been set.
 */
#include "game/level/ItemBoard.h"

#include <cstdio>

#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/scene/VisibleRect.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/app/StoredKeys.h"
#include "game/board/GameScene.h"

using namespace engine;

namespace {

LabelAtlas* countLabel() { return LabelAtlas::create("0", "game_ui/number.png", 28, 33, '0'); }

// A label that could not be created is skipped, so the bar still works without it. Sixteen bytes
// hold every 32-bit int: "-2147483648" takes 11 characters and the terminator.
void showNumber(LabelAtlas* label, int value) {
    if (!label) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    label->setString(text);
}

}  // namespace

bool ItemBoard::init() {
    if (!Layer::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    const float right = VisibleRect::right().x;
    if (Sprite* bg = Sprite::create("game_ui/item_bgr.png")) {
        bg->setPosition(Vec2(right - bg->getContentSize().width / 2 + 30, 0));
        addChild(bg);
    }
    auto tap = [this](Ref* sender) { userItem(sender); };
    hammerButton = MenuItemImage::create("game_ui/hummer_item_on.png", "game_ui/hummer_item_hover.png", tap);
    extraButton = MenuItemImage::create("game_ui/clock_item.png", "game_ui/clock_item_hover.png", tap);
    // The hammer's width also places the extra button and both labels, so it falls back to 0 when
    // the hammer has no picture.
    const float hammerW = hammerButton ? hammerButton->getContentSize().width : 0;
    if (hammerButton) {
        hammerButton->setTag(TAG_HAMMER);
        hammerButton->setPosition(Vec2(right - hammerW / 2, 0));
    }
    if (extraButton) {
        extraButton->setTag(TAG_EXTRA);
        // Leaves a gap of 20 beside the hammer: with right at 640 and both buttons 80 wide, the
        // centres are at 600 and 500.
        extraButton->setPosition(Vec2(right - extraButton->getContentSize().width / 2 - hammerW - 20, 0));
    }
    Menu* menu = Menu::create({hammerButton, extraButton});
    menu->setPosition(Vec2(0, 0));
    addChild(menu);
    auto* store = UserDefault::getInstance();
    extraCount = store->getIntegerForKey(keys::ITEM_ADD_MOVE, keys::DEFAULT_ITEM);
    hammerCount = store->getIntegerForKey(keys::ITEM_HAMMER, keys::DEFAULT_ITEM);
    if ((hammerLabel = countLabel())) {
        hammerLabel->setPosition(Vec2(right - hammerW / 2 + 25, -40));
        addChild(hammerLabel);
    }
    if ((extraLabel = countLabel())) {
        extraLabel->setPosition(Vec2(right - hammerW / 2 - 83, -40));
        addChild(extraLabel);
    }
    // The labels were created showing "0", so this has to follow the loading of the counts.
    showCounts();
    return true;
}

void ItemBoard::showCounts() {
    showNumber(hammerLabel, hammerCount);
    showNumber(extraLabel, extraCount);
}

void ItemBoard::userItem(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!scene || !item) return;
    if (!scene->status.isPlaying() || scene->cycle.hammerArmed || !scene->intro.tutorialJewels.empty()) return;
    auto* store = UserDefault::getInstance();
    if (item->getTag() == TAG_HAMMER) {
        if (hammerCount < 1) {
            scene->onUseItem(GameScene::ITEM_STORE);
            return;
        }
        // The new count is stored before the scene hears of the hammer, so code run by onUseItem()
        // already reads the lowered number.
        hammerCount -= 1;
        store->setIntegerForKey(keys::ITEM_HAMMER, hammerCount);
        scene->onUseItem(GameScene::ITEM_HAMMER);
        showNumber(hammerLabel, hammerCount);
    } else if (item->getTag() == TAG_EXTRA) {
        if (extraCount < 1) {
            scene->onUseItem(GameScene::ITEM_STORE);
            return;
        }
        spendExtra();
        scene->onUseItem(GameScene::ITEM_EXTRA_LIMIT);
    }
}

// There is no lower bound here; the caller checks that the count is at least 1, as userItem()
// does.
void ItemBoard::spendExtra() {
    extraCount -= 1;
    UserDefault::getInstance()->setIntegerForKey(keys::ITEM_ADD_MOVE, extraCount);
    showNumber(extraLabel, extraCount);
}
