// The boss of a "clear_boss" level on the scene's side: placing it with its health bar and
// name, and its ice attack on three random jewels every third move.
//
// Watch out: the bar and the name are children of the scene, not of the board layer, so
// they keep their place when the board is scaled. Each ice shot holds the busy counter
// until it lands.
#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionNodeInstant.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/fx/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/VisibleRect.h"
#include "engine/text/LabelTTF.h"
#include "engine/tilemap/TMXLayer.h"
#include "game/board/GameScene.h"
#include "game/level/Boss.h"

using namespace engine;

void GameScene::createBoss() {
    hud.bossLabel = nullptr;
    if (!board.bossLayer) return;
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r) {
            if (!gidAt(board.bossLayer, c, r)) continue;
            Boss* boss = Boss::create();
            if (!boss || !boss->initBoss(Boss::TYPE_BOSS)) return;
            boss->scene = this;
            boss->setPosition(Vec2(CELL * c + 37, -CELL * r - 37));
            board.boardLayer->addChild(boss, 40);
            board.bossList.push_back(boss);
            Vec2 at(VisibleRect::center().x + 31, VisibleRect::top().y - 35);
            if (Sprite* empty = Sprite::create("health_bar_empty.png")) {
                empty->setPosition(at);
                addChild(empty, 30);
            }
            if (boss->healthBar) {
                boss->healthBar->setPosition(at);
                addChild(boss->healthBar, 30);
            }
            hud.bossLabel = LabelTTF::create("Zizuzo", "qua.ttf", 35);
            if (hud.bossLabel) {
                hud.bossLabel->setPosition(Vec2(at.x, VisibleRect::top().y - 30));
                addChild(hud.bossLabel, 30);
            }
            return;
        }
}

void GameScene::bossAttackIce(Boss* boss) {
    if (!boss || !board.boardLayer) return;
    for (int shot = 0; shot < 3; ++shot) {
        Jewel* target = searchAliveJewel();
        if (!target) continue;
        Sprite* bullet = Sprite::create("bullet_ice.png");
        if (!bullet) bullet = Sprite::create();
        Vec2 to = target->getPosition();
        bullet->setPosition(Vec2(to.x, 500));
        board.boardLayer->addChild(bullet, 40);
        setLockUpdate();
        RefPtr<DataCell> cell(DataCell::create(target->col, target->row));
        float seconds = bullet->getPosition().distance(to) / 100 * 0.1f;
        bullet->runAction(Sequence::create({DelayTime::create(0.5f), EaseIn::create(MoveTo::create(seconds, to), 1.5f),
                                            CallFunc::create([this, bullet, cell] {
                                                bossAttackIceToJewel(bullet, cell.get());
                                                unlockUpdate();
                                            }),
                                            RemoveSelf::create()}));
    }
}

void GameScene::bossAttackIceToJewel(Node*, DataCell* cell) {
    if (!cell || !board.iceLayer) return;
    int level = tileLevel(board.iceLayer, cell->x, cell->y);
    if (level >= 3) return;
    int gid = getTileID("ice", level + 1);
    if (!gid) return;
    board.iceLayer->setTileGID(gid, Vec2(static_cast<float>(cell->x), static_cast<float>(cell->y)));
}
