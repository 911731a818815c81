// How the board's obstacles take hits and take their turn: ice, rope, jelly, balloons,
// monsters, rocks and the mineral push.
//
// A destroyed jewel hits its four neighbours and then its own cell (the caller decides
// which hits happen; see runEffectJewel). clearEffect applies one hit in a fixed order of
// obstacles, and that order is the rule: ice is asked twice, so a hit takes two levels off
// thick ice; rope and balloons only react to a hit on their own cell; jelly only to the
// destruction of the jewel on top of it; a monster absorbs every hit and dies only to its
// own colour.
//
// What to watch for:
// - Obstacle state is the tile layers themselves (a tile's "level" is the hits it has
//   left); there is no second copy to keep in step.
// - Every animation that must finish before the board goes on holds the busy counter and
//   releases it from its last action (balloons rising, the mineral push). Short-lived
//   decorations (ice splinters, jelly splash, rock debris) do not.
#include <climits>
#include <cstdlib>

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/Animate.h"
#include "engine/action/Animation.h"
#include "engine/base/Log.h"
#include "engine/fx/FrameStripSprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/VisibleRect.h"
#include "engine/tilemap/TMXLayer.h"
#include "game/board/GameScene.h"
#include "game/board/SheetPictures.h"
#include "game/level/Boss.h"

using namespace engine;

namespace {

Vec2 cellOf(int c, int r) { return Vec2(static_cast<float>(c), static_cast<float>(r)); }

Texture2D* picture(const char* file) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* tex = cache->textureForKey(file);
    return tex ? tex : cache->addImage(file);
}

// Replaces the tile by the same obstacle one level down, or removes it at the last level.
void levelDown(GameScene* g, TMXLayer* layer, const char* name, int level, int c, int r) {
    int lower = level < 2 ? 0 : g->getTileID(name, level - 1);
    if (lower) layer->setTileGID(lower, cellOf(c, r));
    else layer->removeTileAt(cellOf(c, r));
}

}  // namespace

Sprite* GameScene::createAnimateSprite(Texture2D* texture, int frames, float delay, int loops, GameScene* target) {
    Animation* animation = texture ? FrameStripSprite::createAnimation(texture, frames, delay) : nullptr;
    if (!animation) return nullptr;
    Sprite* s = Sprite::createWithSpriteFrame(animation->getFrames().front().get());
    if (!s) return nullptr;
    Animate* play = Animate::create(animation);
    if (loops < 0) {
        s->runAction(RepeatForever::create(play));
        return s;
    }
    FiniteTimeAction* run = loops > 0 ? static_cast<FiniteTimeAction*>(Repeat::create(play, static_cast<unsigned>(loops)))
                                      : play;
    s->runAction(Sequence::create({run, CallFunc::create([target, s] {
                                       if (target) target->removeObject(s);
                                       else s->removeFromParent();
                                   })}));
    return s;
}

// ---- hits ----

int GameScene::clearEffect(Vec2 cell, Vec2 origin, int kind) {
    const int c = static_cast<int>(cell.x), r = static_cast<int>(cell.y);
    const bool own = cell == origin;
    // A rock takes the hit where no obstacle did.
    auto hitRock = [&] {
        Jewel* rock = getJewel(c, r);
        if (!rock || !getMapJewel(c, r) || rock->kind != Jewel::KIND_ROCK || rock->isMarked()) return false;
        if (rock->rockLevel > 1) {
            downLevelRock(rock);
            return true;
        }
        if (isJewelExist(c, r)) {
            rock->collectState = Jewel::COLLECT_MARKED;
            setTileIDJewel(0, cell);
            runEffectJewel(rock);
            // Only rocks broken by their neighbours count toward the goal; effects that
            // sweep rocks away do not.
            if (gameData->type == GameType::Mineral && status.rockLeft > 0) --status.rockLeft;
        }
        return true;
    };
    // Nearly every hit lands where no obstacle is (an effect hits each cell it clears and
    // its four neighbours): of the steps below only the letter and a rock can then act, and
    // the letter leaves every layer as it was.
    if (!getMapIce(c, r) && !getMapMonster(c, r) &&
        (!own || (!getMapRope(c, r) && !getMapBalloon(c, r) && !getMapJelly(c, r)))) {
        if (own) clearWord(c, r);
        return hitRock() ? 1 : 0;
    }
    int took = clearIce(c, r);
    if (!took && own) {
        clearWord(c, r);
        if (clearRope(c, r)) return 1;
    }
    if (clearMonster(c, r, kind)) return 1;
    if (own && clearBalloon(c, r)) return 1;
    if (own && clearRope(c, r)) return 1;
    // Asked a second time on purpose: thick ice loses two levels to one hit.
    if (clearIce(c, r)) return 1;
    if (hitRock()) return 1;
    if (!own) return took;
    return clearJelly(c, r) | took;
}

int GameScene::clearIce(int c, int r) {
    if (!getMapIce(c, r)) return 0;
    if (Sprite* crack = createAnimateSprite(picture("ice.png"), 5, 0.1f, 0, this)) {
        crack->setPosition(getPosition(c, r));
        board.boardLayer->addChild(crack, 40);
    }
    levelDown(this, board.iceLayer, "ice", tileLevel(board.iceLayer, c, r), c, r);
    return 1;
}

int GameScene::clearRope(int c, int r) {
    if (!getMapRope(c, r)) return 0;
    int level = tileLevel(board.ropeLayer, c, r);
    log("rope level = %d", level);
    levelDown(this, board.ropeLayer, "rope", level, c, r);
    return 1;
}

int GameScene::clearJelly(int c, int r) {
    if (!getMapJelly(c, r)) return 0;
    int level = tileLevel(board.jellyLayer, c, r);
    if (level < 2) actionTarget(&status.jellyLeft);
    levelDown(this, board.jellyLayer, "jelly", level, c, r);
    bool thick = level == 2;
    Sprite* splash = Sprite::createWithTexture(picture(thick ? "rock_effect1.png" : "rock_effect.png"));
    if (!splash) return 1;
    splash->setPosition(getPosition(c, r));
    splash->setScale(0.9f);
    board.boardLayer->addChild(splash, 19);
    splash->runAction(ScaleTo::create(0.1f, 1.1f));
    FiniteTimeAction* fade = thick ? static_cast<FiniteTimeAction*>(Spawn::create(
                                         {FadeTo::create(1.0f, 120), MoveBy::create(0.7f, Vec2(0, -20))}))
                                   : Sequence::create({DelayTime::create(0.5f), FadeTo::create(0.5f, 120)});
    splash->runAction(Sequence::create({fade, CallFunc::create([this, splash] { removeObject(splash); })}));
    return 1;
}

int GameScene::clearBalloon(int c, int r) {
    int gid = getMapBalloon(c, r);
    if (!gid) return 0;
    // Spawner and forbidden-cell markers share the layer but are not balloons: popping them
    // would count a balloon that was never there and erase the level's losing rule.
    const MapProperty* p = getPropertyMap(gid - 1);
    if (!p || p->name != "balloon") return 0;
    if (gameData->type == GameType::ClearBalloon && status.balloonLeft > 0) --status.balloonLeft;
    board.balloonLayer->removeTileAt(cellOf(c, r));
    return 1;
}

int GameScene::clearMonster(int c, int r, int kind) {
    if (!getMapMonster(c, r)) return 0;
    for (size_t i = 0; i < board.bossList.size(); ++i) {
        Boss* m = board.bossList[i];
        if (m->bossType != Boss::TYPE_MONSTER || !m->cellRef || m->cellRef->x != c || m->cellRef->y != r) continue;
        m->jewelAttack(kind);
        if (m->health > 0) return 1;
        board.bossList.erase(board.bossList.begin() + static_cast<long>(i));
        m->removeFromParent();
        actionTarget(&status.monsterLeft);
        board.monsterLayer->removeTileAt(cellOf(c, r));
        return 1;
    }
    return 1;
}

void GameScene::downLevelRock(Jewel* rock) {
    if (!rock) return;
    rock->rockLevel -= 1;
    if (Sprite* debris = Sprite::createWithTexture(rock->getTexture(), rock->getTextureRect())) {
        debris->setPosition(rock->getPosition());
        board.boardLayer->addChild(debris, 40);
        float turn = static_cast<float>(lrand48() % 621 + 360);
        float away = static_cast<float>(lrand48() % 201 + 100);
        float side = lrand48() % 2 ? 1.0f : -1.0f;
        debris->runAction(RotateBy::create(2.0f, turn));
        debris->runAction(Sequence::create({JumpBy::create(2.0f, Vec2(side * away, -500), 300, 1),
                                            CallFunc::create([this, debris] { removeObject(debris); })}));
    }
    int gid = getTileID("rock", rock->rockLevel);
    if (!mapSheet || gid <= 0) {
        log("rock level %d: no \"rock\" tile of that level or no map.png", rock->rockLevel);
        return;
    }
    rock->setTextureRect(pictures::mapTileRect(*mapSheet, gid));
}

// ---- the once-per-move step ----

void GameScene::runEffectBalloon() {
    // A monster's turn never removes an entry, but a copy keeps the loop safe if one ever does.
    std::vector<Boss*> enemies = board.bossList;
    for (Boss* b : enemies) b->nextTurn();
    cycle.turnDone = true;

    const int balloonTile = getTileID("balloon", 1);
    for (const auto& spawner : board.balloonSpawners) {
        if (++spawner->counter != board.balloonInterval) continue;
        spawner->counter = 0;
        int x = spawner->col, y = spawner->row;
        if (x < 0 || x >= COLS || y < 0 || y >= ROWS || getMapBalloon(x, y - 1)) continue;
        if (Texture2D* bubbleTex = picture("monster/bubble_pet.png")) {
            Sprite* bubble = Sprite::createWithTexture(bubbleTex);
            bubble->setPosition(getPosition(x, y));
            board.boardLayer->addChild(bubble, 40);
            bubble->runAction(Sequence::create(
                {DelayTime::create(1.0f), CallFunc::create([this, bubble] { removeObject(bubble); })}));
        }
        Sprite* balloon = createMapSprite(getTileID("balloon"));
        balloon->setPosition(getPosition(x, y));
        balloon->setScale(0.1f);
        board.boardLayer->addChild(balloon, 40);
        RefPtr<DataCell> to(DataCell::create(x, y - 1));
        balloon->runAction(Sequence::create(
            {Spawn::create({ScaleTo::create(1.0f, 1.0f), MoveTo::create(1.0f, getPosition(x, y - 1))}),
             CallFunc::create([this, balloon, to] {
                 moveUpBalloonDone(balloon, to.get());
                 removeObject(balloon);
             })}));
    }

    if (!balloonTile) return;
    for (int x = 0; x < COLS; ++x)
        for (int y = 1; y < ROWS; ++y) {
            if (getMapBalloon(x, y) != balloonTile) continue;
            setLockUpdate();
            board.balloonLayer->removeTileAt(cellOf(x, y));
            Sprite* balloon = createMapSprite(balloonTile);
            balloon->setPosition(getPosition(x, y));
            board.boardLayer->addChild(balloon, 40);
            RefPtr<DataCell> to(DataCell::create(x, y - 1));
            balloon->runAction(Sequence::create({MoveTo::create(1.0f, getPosition(x, y - 1)),
                                                 CallFunc::create([this, balloon, to] {
                                                     moveUpBalloonDone(balloon, to.get());
                                                     unlockUpdate();
                                                     removeObject(balloon);
                                                 })}));
        }
}

void GameScene::moveUpBalloonDone(Node*, DataCell* cell) {
    if (!cell || !board.balloonLayer) return;
    const int x = cell->x, y = cell->y;
    if (x < 0 || x >= COLS || y < 0 || y >= ROWS) return;
    const int balloonTile = getTileID("balloon", 1);
    if (gameData->type == GameType::ClearBalloon) {
        int forbidden = getTileID("destroy_balloon");
        if (forbidden && getMapBalloon(x, y) == forbidden) {
            // The level is lost at the next status test.
            if (isGameCountMove(gameData->type)) status.limitLeft = 0;
            return;
        }
        if (balloonTile) board.balloonLayer->setTileGID(balloonTile, cellOf(x, y));
        return;
    }
    if (isJewelIceCanUpLevel(x, y - 1)) {
        if (balloonTile) board.balloonLayer->setTileGID(balloonTile, cellOf(x, y));
        return;
    }
    // Nowhere to rise to: the balloon freezes the cell it reached.
    if (!board.iceLayer) {
        log("balloon at (%d, %d): the level has no \"ice\" layer to freeze into", x, y);
        return;
    }
    int level = tileLevel(board.iceLayer, x, y);
    if (level >= 3) return;
    if (int ice = getTileID("ice", level + 1)) board.iceLayer->setTileGID(ice, cellOf(x, y));
}

bool GameScene::isJewelIceCanUpLevel(int c, int r) const {
    if (!isJewelExist(c, r) || !board.jewelGrid[c][r]) return false;
    if (tileLevel(board.iceLayer, c, r) > 3 || getMapRope(c, r)) return false;
    return gameData->type == GameType::Mineral || board.jewelGrid[c][r]->kind != Jewel::KIND_ROCK;
}

// ---- the mineral push ----

bool GameScene::checkMineral() const {
    for (int c = 1; c <= 8; ++c)
        for (int r = 0; r < 8; ++r) {
            Jewel* j = board.jewelGrid[c][r];
            if (getMapJewel(c, r) && j && j->kind == Jewel::KIND_ROCK) return false;
        }
    return !hasPush();
}

void GameScene::pushMineral() {
    if (status.rockLeft < 1) return;
    board.rockDepth += 2;
    if (Node* marker = board.boardLayer->getChildByTag(TAG_SELECT)) marker->setVisible(false);
    const Vec2 twoRows(0, 2 * CELL);
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 8; ++c) {
            Jewel* j = getMapJewel(c, r) ? board.jewelGrid[c][r] : nullptr;
            if (r >= 3) {
                // The cell two rows up was emptied (or handed on) earlier in this scan.
                setTileIDJewel(getMapJewel(c, r), cellOf(c, r - 2));
                setTileIDJewel(0, cellOf(c, r));
                board.jewelGrid[c][r - 2] = j;
                board.jewelGrid[c][r] = nullptr;
                if (j) j->row = r - 2;
            }
            if (!j) continue;
            if (r <= 2) {
                j->unregisterTouch();
                j->runAction(Sequence::create(
                    {MoveBy::create(1.0f, twoRows), CallFunc::create([this, j] { removeObject(j); })}));
            } else {
                j->runAction(MoveBy::create(1.0f, twoRows));
            }
        }
    for (int r = 8; r <= 9; ++r)
        for (int c = 1; c <= 8; ++c) {
            Jewel* rock = addJewel(c, r, kinds::ROCK, PieceStyle::Plain, 0);
            if (!rock) continue;
            setTileIDJewel(rock->kind, cellOf(c, r));
            rock->setPosition(getPosition(c, r) - twoRows);
            rock->runAction(MoveTo::create(1.0f, getPosition(c, r)));
        }
    setLockUpdate();
    board.boardLayer->runAction(Sequence::create({DelayTime::create(1.2f), CallFunc::create([this] { unlockUpdate(); })}));

    // The level rules keep "game_time" small, but every push adds: never past the int range.
    status.limitLeft = status.limitLeft > INT_MAX - 30 ? INT_MAX : status.limitLeft + 30;
    if (Texture2D* tex = picture("text_effect/add30second.png")) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(VisibleRect::center() + Vec2(0, 100));
        addChild(s, 40);
        s->runAction(Sequence::create(
            {Spawn::create({ScaleTo::create(0.5f, 1.2f), EaseSineOut::create(MoveBy::create(0.5f, Vec2(0, 150)))}),
             FadeOut::create(0.5f), CallFunc::create([this, s] { removeObject(s); })}));
    }
}
