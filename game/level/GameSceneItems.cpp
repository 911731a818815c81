// Items inside a level: the item bar, applying an item, the armed hammer with its dim layer
// and the piece it takes, and spending an extra-limit item for the last-chance popup.
//
// Watch out: while the hammer is armed every jewel is a tutorial piece (z-order 31, above
// the dim layer); the idle hint is held back until the hammer has taken its piece.
#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/VisibleRect.h"
#include "engine/text/LabelTTF.h"
#include "game/app/Globals.h"
#include "game/board/GameScene.h"
#include "game/bridge/ShopPopup.h"
#include "game/level/GameEvents.h"
#include "game/level/ItemBoard.h"

using namespace engine;

void GameScene::addItemBoard() {
    hud.itemBoard = ItemBoard::create();
    if (!hud.itemBoard) return;
    hud.itemBoard->scene = this;
    hud.itemBoard->setPosition(Vec2(0, -807));
    board.boardLayer->addChild(hud.itemBoard, 30);
    // The first tutorial level has no item bar.
    if (currentLevelIndex == 1) hud.itemBoard->setVisible(false);
}

void GameScene::onUseItem(int kind) {
    switch (kind) {
        case ITEM_EXTRA_LIMIT:
            if (isGameCountMove(gameData->gameType)) {
                addTextCenterEffect("text_effect/add5move.png");
                // One more than the five, taken straight back by the countdown step, which
                // also redraws the limit and warns when it is low.
                status.limitLeft += 6;
                timeCount();
            } else if (isGameCountTime(gameData->gameType)) {
                status.limitLeft += 30;
                addTextCenterEffect("text_effect/add30second.png");
            }
            break;
        case ITEM_HAMMER:
            if (!cycle.hammerArmed) hintWhenUseHammer();
            cycle.hammerArmed = true;
            break;
        case ITEM_STORE: showShopPopup(); break;
        default: break;
    }
}

void GameScene::hintWhenUseHammer() {
    if (!board.boardLayer) return;
    const float s = board.boardLayer->getScale() > 0 ? board.boardLayer->getScale() : 1.0f;
    Vec2 topRight = VisibleRect::rightTop();
    LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 130}, topRight.x / s, topRight.y / s);
    dim->setPosition(board.boardLayer->convertToNodeSpace(Vec2(0, 0)));
    board.boardLayer->addChild(dim, 30, TAG_LAYER_BLACK);
    intro.tutorialJewels.clear();
    const float y0 = board.boardLayer->getPositionY() / s - 693 - 80;
    LabelTTF* text = LabelTTF::create("Select monster you want to destroy", "qua.ttf", 30);
    text->setPosition(Vec2(330, y0));
    dim->addChild(text);
    if (Sprite* hammer = Sprite::create("bua.png")) {
        hammer->setPosition(Vec2(30, y0));
        hammer->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.5f, Vec2(10, -10)), MoveBy::create(0.5f, Vec2(-10, 10))})));
        dim->addChild(hammer);
    }
    // The hint line runs across the bar's place below the board; the bar takes no taps
    // while the hammer waits, so it steps aside until the dim layer has gone.
    if (hud.itemBoard) hud.itemBoard->setVisible(false);
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r)
            if (isJewel(c, r)) {
                Jewel* j = board.jewelGrid[c][r];
                intro.tutorialJewels.emplace_back(j);
                j->setZOrder(31);
            }
}

bool GameScene::hammerJewel(Jewel* jewel) {
    if (!cycle.hammerArmed || !jewel || jewel->kind == Jewel::KIND_ROCK) return false;
    if (Sprite* hammer = Sprite::create("bua.png")) {
        hammer->setPosition(jewel->getPosition() + Vec2(-60, 100));
        board.boardLayer->addChild(hammer, 40);
        hammer->runAction(Sequence::create({MoveBy::create(0.2f, Vec2(60, -100)), MoveBy::create(0.3f, Vec2(-20, 20)),
                                            CallFunc::create([this, hammer] { removeObject(hammer); })}));
    }
    if (Node* marker = board.boardLayer->getChildByTag(TAG_SELECT)) marker->setVisible(false);
    cycle.selectedJewel.reset();
    const int c = jewel->col, r = jewel->row;
    if (getMapIce(c, r) || getMapRope(c, r)) {
        log("choose jewel ice");
        Vec2 cell(static_cast<float>(c), static_cast<float>(r));
        clearEffect(cell, cell, jewel->kind);
    } else {
        jewel->collectState = Jewel::COLLECT_MARKED;
    }
    cycle.hammerArmed = false;
    intro.tutorialJewels.clear();
    if (Node* dim = board.boardLayer->getChildByTag(TAG_LAYER_BLACK)) {
        // The hint line has done its work: the bar comes back at once (usable again), while
        // the dimming lingers over the blow.
        for (Node* hint : dim->getChildren()) hint->setVisible(false);
        dim->runAction(Sequence::create({DelayTime::create(1.15f), CallFunc::create([this, dim] { removeObject(dim); })}));
    }
    if (hud.itemBoard && currentLevelIndex != 1) hud.itemBoard->setVisible(true);
    return true;
}

void GameScene::saveMe(Ref*) {
    if (hud.itemBoard && hud.itemBoard->extraCount >= 1) {
        hud.itemBoard->spendExtra();
        onUseItem(ITEM_EXTRA_LIMIT);
        return;
    }
    onUseItem(ITEM_STORE);
}

void GameScene::showShopPopup() {
    // A second opener while the store is up (a tap that reached the bar before the popup
    // took the touches) keeps the one store.
    if (ShopPopup* open = hud.shopPopup.get(); open && open->showing) return;
    ShopPopup* popup = ShopPopup::create();
    if (!popup) return;
    hud.shopPopup = popup;
    addChild(popup, 40);
    popup->show(this);
    popup->initHUD();
    popup->initShopData();
    GameEvents::report("popup", "store");
}
