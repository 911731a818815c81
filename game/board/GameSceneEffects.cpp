// How a piece becomes special (its picture and pop) and how every collected piece leaves
// the board: goal counting, the obstacle hits around its cell, and the shrink-away.
//
// Seams: what a special does when it goes off (row and column sweeps, area blasts, the
// colour bomb's lightning, the swapped combinations) is added in goOff() and
// createCollectEffectJewel(); until then a special leaves like a plain piece.
#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionNodeInstant.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "game/app/MusicManager.h"
#include "game/board/GameScene.h"

using namespace engine;

void GameScene::setEffectJewel(Jewel* jewel, int style) {
    if (!jewel) return;
    if (jewel->kind == Jewel::KIND_COLOUR_BOMB) jewel->kind = static_cast<int>(lrand48() % 5 + 1);
    Vec2 own(static_cast<float>(jewel->col), static_cast<float>(jewel->row));
    clearEffect(own, own, jewel->kind);
    if (jewel->letter) jewel->removeAllChildren();
    jewel->setStyle(style);
    Texture2D* tex = nullptr;
    switch (style) {
        case 50: tex = sheetTexture(SHEET_STYLE_50, jewel->kind); break;
        case 60: tex = sheetTexture(SHEET_STYLE_60, jewel->kind); break;
        case 70: tex = sheetTexture(SHEET_STYLE_70, jewel->kind); break;
        case 80:
            tex = colourBombSheet;
            jewel->kind = Jewel::KIND_COLOUR_BOMB;
            break;
        default: break;
    }
    if (jewel->letter) {
        log("-------------- %s  %c", jewel->letter->c_str(), style);
        if (style != 0) {
            delete jewel->letter;
            jewel->letter = nullptr;
            jewel->removeChildByTag(150001);
        }
    }
    if (!tex || tex == jewel->getTexture()) return;
    jewel->setTexture(tex);
    jewel->setTextureRect(Rect(0, 0, tex->getContentSize().width, tex->getContentSize().height));
    jewel->runAction(Sequence::create({ScaleTo::create(0.2f, 1.5f), ScaleTo::create(0.2f, 1.0f)}));
    MusicManager::sharedEngine()->playEffect("fix_explodea.mp3");
}

void GameScene::setJewelEffectDelay(Node* node) {
    auto* j = static_cast<Jewel*>(node);
    setEffectJewel(j, j->style);
}

void GameScene::runEffectJewel(Jewel* jewel) {
    if (!jewel || jewel->effectStarted) return;
    log("Jewel = %d %d", jewel->col, jewel->row);
    if (jewel->kind != Jewel::KIND_COLOUR_BOMB) updateCountJewel(jewel);
    int c = jewel->col, r = jewel->row;
    if (jewel->kind != Jewel::KIND_ROCK) {
        Vec2 own(static_cast<float>(c), static_cast<float>(r));
        if (!getMapRope(c, r)) {
            if (r > 0) clearEffect(Vec2(c, r - 1), own, jewel->kind);
            if (r <= 9) clearEffect(Vec2(c, r + 1), own, jewel->kind);
            if (c <= 8) clearEffect(Vec2(c + 1, r), own, jewel->kind);
            if (c > 0) clearEffect(Vec2(c - 1, r), own, jewel->kind);
        }
        clearEffect(own, own, jewel->kind);
    }
    // Styles 50/51 sweep the row, 60/61 the column, 70/71 blast an area and 80 strikes a
    // colour; those effects are added here with the special effects.
    if (!jewel->isMarked() || jewel->effectStarted) return;
    jewel->effectStarted = true;
    if (getJewel(c, r) == jewel) setJewel(c, r, nullptr);
    // On "clear_boss" levels a plain piece also flies to the boss here, once bosses exist.
    shrinkAway(jewel);
}

void GameScene::shrinkAway(Jewel* jewel) {
    setLockUpdate();
    jewel->unregisterTouch();
    // The piece's own move (a swapped special sliding in) may be the action calling this;
    // it must run to its end, since it releases the busy counter it raised.
    // A rock also leaves stone dust here once particle effects exist.
    jewel->runAction(Sequence::create(
        {ScaleTo::create(0.2f, 0), CallFunc::create([this] { unlockUpdate(); }), RemoveSelf::create()}));
}

void GameScene::collectEffectSlide(Jewel* jewel) {
    if (!jewel) return;
    int c = jewel->col, r = jewel->row;
    if (getMapIce(c, r)) {
        clearIce(c, r);  // the piece stays
    } else if (jewel->kind == Jewel::KIND_ROCK) {
        if (jewel->rockLevel < 2 && isJewelExist(c, r)) {
            jewel->collectState = Jewel::COLLECT_MARKED;
            setTileIDJewel(0, Vec2(c, r));
            runEffectJewel(jewel);
        } else {
            downLevelRock(jewel);
        }
    } else {
        jewel->collectState = Jewel::COLLECT_MARKED;
        if (jewel->style != 0) {
            ++comboCount;
            if (jewel->style == 80)
                if (Jewel* partner = jewel->partner.get()) partner->setStyle(0);
            runEffectJewel(jewel);
            jewel->setStyle(0);
        }
        setTileIDJewel(0, Vec2(c, r));
        runEffectJewel(jewel);
    }
    addPointTextEffect(jewel, 1);
}

void GameScene::createCollectEffectJewel(Jewel* mover, Jewel* other) {
    if (!mover || !other) return;
    updateCountJewel(mover);
    updateCountJewel(other);
    // What each pair does beyond this (lightning, crossed sweeps, the 5 x 5 blast, a colour
    // bomb left behind) comes with the special effects. Both pieces go off on their cells
    // meanwhile, so the swapped pair never stays half-moved on the board.
    for (Jewel* j : {mover, other}) {
        if (getJewel(j->col, j->row) != j) continue;
        setTileIDJewel(0, Vec2(static_cast<float>(j->col), static_cast<float>(j->row)));
        collectEffectSlide(j);
    }
}

bool GameScene::clearAndRunEffectJewel() {
    if (hasPush()) return false;
    bool any = false;
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r) {
            if (!isJewel(c, r) || jewelGrid[c][r]->style == 0) continue;
            Jewel* j = jewelGrid[c][r];
            j->collectState = Jewel::COLLECT_MARKED;
            setTileIDJewel(0, Vec2(c, r));
            setLockUpdate();
            collectEffectSlide(j);
            unlockUpdate();
            any = true;
        }
    return any;
}
