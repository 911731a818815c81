// How a piece becomes special (its picture and pop), how every collected piece leaves the
// board (goal counting, the obstacle hits around its cell, its effect, the shrink-away),
// what happens to a piece an effect reaches, and the end-of-level firing of every special.
//
// The effects themselves live beside this file: the sweeps and blasts in
// SpecialSweeps.cpp, the colour bomb's lightning and the swapped combinations in
// SpecialCombinations.cpp.
//
// Watch out:
// - `effectStarted` makes a piece's effect and removal happen once; a special reached
//   twice (two crossing sweeps) goes off only the first time.
// - A piece an effect is about to reach has its "jewel" tile cleared at once, so no other
//   scan picks it again and the board does not refill under it; the effect then collects it.
// - Every effect holds the busy counter until its last animation ends; a missing unlock
//   freezes the board for good.
#include <algorithm>

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionNodeInstant.h"
#include "engine/action/ActionTime.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/fx/ParticleSystemQuad.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "game/app/MusicManager.h"
#include "game/board/GameScene.h"
#include "game/board/SheetPictures.h"
#include "game/level/Boss.h"

using namespace engine;

void GameScene::setEffectJewel(Jewel* jewel, PieceStyle style) {
    if (!jewel) return;
    if (jewel->kind == kinds::COLOUR_BOMB) jewel->kind = kinds::randomColour();
    Vec2 own(static_cast<float>(jewel->col), static_cast<float>(jewel->row));
    clearEffect(own, own, jewel->kind);
    if (jewel->letter) jewel->removeAllChildren();
    jewel->setStyle(style);
    // A plain piece or a wide form keeps the picture it has.
    Texture2D* tex = nullptr;
    if (style != PieceStyle::Plain) styleSheet(style, jewel->kind, tex);
    if (style == PieceStyle::ColourBomb) jewel->kind = kinds::COLOUR_BOMB;
    if (jewel->letter) {
        log("-------------- %s  %c", jewel->letter->c_str(), styleValue(style));
        if (style != PieceStyle::Plain) {
            jewel->letter.reset();
            jewel->removeChildByTag(Jewel::TAG_LETTER);
        }
    }
    if (!tex || tex == jewel->getTexture()) return;
    pictures::showWholeTexture(jewel, tex);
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
    switch (jewel->style) {
        case PieceStyle::RowStripe: sweepLine(jewel, false, false); break;
        case PieceStyle::WideRowStripe: sweepLine(jewel, false, true); break;
        case PieceStyle::ColumnStripe: sweepLine(jewel, true, false); break;
        case PieceStyle::WideColumnStripe: sweepLine(jewel, true, true); break;
        case PieceStyle::Area:
        case PieceStyle::WideArea: blastArea(jewel); break;
        case PieceStyle::ColourBomb:
            if (Jewel* partner = bombPartner(jewel)) createCollectEffectJewel(jewel, partner);
            break;
        default: break;
    }
    if (!jewel->isMarked() || jewel->effectStarted) return;
    jewel->effectStarted = true;
    if (getJewel(c, r) == jewel) setJewel(c, r, nullptr);
    if (jewel->style == PieceStyle::Plain && kinds::isColourKind(jewel->kind)) flyToBoss(jewel);
    if (jewel->kind == Jewel::KIND_ROCK && board.boardLayer) {
        if (ParticleSystemQuad* dust = ParticleSystemQuad::create("stone_drop.plist")) {
            dust->setAutoRemoveOnFinish(true);
            dust->setPosition(jewel->getPosition());
            board.boardLayer->addChild(dust, 40);
        }
    }
    shrinkAway(jewel);
}

namespace {

// A collected piece's way out in one action: it shrinks to nothing in 0.2 s, gives back the
// busy count, and leaves the board. Every cleared piece runs it (a bonus clears hundreds),
// so it stands for a sequence of a scale, a call and a removal with the same arithmetic:
// each frame's scale, and the frame and order of the unlock and the removal, are theirs.
class ShrinkAway : public ActionInterval {
public:
    static constexpr float kSeconds = 0.2f;

    static ShrinkAway* create(GameScene* scene) { return createAutoreleased<ShrinkAway>(scene); }
    bool init(GameScene* scene) {
        scene_ = scene;
        return initWithDuration(kSeconds);
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        started_ = false;
    }
    void update(float t) override {
        using namespace actiontime;
        const float now = secondsAt(t, duration_);
        if (!started_) {
            // The scale the piece has on its first frame, as the sequence starts its scale.
            started_ = true;
            fromX_ = target_->getScaleX();
            fromY_ = target_->getScaleY();
        }
        const bool ends = reached(now, duration_);
        const float u = ends ? 1 : partProgress(now, 0, duration_);
        target_->setScale(toNothing(fromX_, u), toNothing(fromY_, u));
        if (!target_ || !ends) return;
        scene_->unlockUpdate();
        if (!target_) return;
        RefPtr<Node> keep(target_);  // the board lets go of it in the removal
        target_->removeFromParentAndCleanup(true);
    }

private:
    static float toNothing(float from, float u) { return u == 1 ? 0.0f : from + (0.0f - from) * u; }

    GameScene* scene_ = nullptr;
    bool started_ = false;
    float fromX_ = 1, fromY_ = 1;
};

}  // namespace

void GameScene::shrinkAway(Jewel* jewel) {
    setLockUpdate();
    jewel->unregisterTouch();
    // The piece's own move (a swapped special sliding in) may be the action calling this;
    // it must run to its end, since it releases the busy counter it raised.
    jewel->runAction(ShrinkAway::create(this));
}

Jewel* GameScene::bombPartner(Jewel* bomb) {
    // A partner that has already shrunk away is gone (a stripe whose copy took more than
    // its 0.2 s shrink to reach the bomb has); one still shrinking still lends its colour.
    Jewel* p = bomb ? bomb->partner.get() : nullptr;
    if (p && p != bomb && p->getParent()) return p;
    return searchAliveJewel();
}

void GameScene::flyToBoss(Jewel* jewel) {
    if (!gameData || gameData->type != GameType::ClearBoss || board.bossList.empty() || !board.boardLayer) return;
    Boss* boss = board.bossList.front();
    if (!boss || boss->health <= 0) return;
    Texture2D* tex = sheetTexture(SHEET_ACTIVE, jewel->kind);
    Sprite* copy = tex ? Sprite::createWithTexture(tex) : Sprite::create();
    if (!copy) return;
    copy->setPosition(jewel->getPosition());
    board.boardLayer->addChild(copy, 40);
    setLockUpdate();
    float seconds = std::min(0.7f, jewel->getPosition().distance(boss->getPosition()) / CELL * 0.3f);
    copy->runAction(Sequence::create({EaseIn::create(MoveTo::create(seconds, boss->getPosition()), 1.5f),
                                      CallFunc::create([this] {
                                          attackBoss();
                                          unlockUpdate();
                                      }),
                                      RemoveSelf::create()}));
}

void GameScene::attackBoss() {
    if (board.bossList.empty() || !board.bossList.front()) return;
    board.bossList.front()->dropDownHealth(1);
}

void GameScene::collectEffectSlide(Jewel* jewel) {
    if (!jewel) return;
    int c = jewel->col, r = jewel->row;
    if (getMapIce(c, r)) {
        clearIce(c, r);  // the piece stays
    } else if (jewel->kind == Jewel::KIND_ROCK) {
        if (jewel->rockLevel < 2) {
            if (isJewelExist(c, r)) {
                jewel->collectState = Jewel::COLLECT_MARKED;
                setTileIDJewel(0, Vec2(c, r));
                runEffectJewel(jewel);
            }
            // A level-1 rock without its tile is already breaking: nothing is left to hit.
        } else {
            downLevelRock(jewel);
        }
    } else {
        jewel->collectState = Jewel::COLLECT_MARKED;
        if (jewel->style == PieceStyle::ColourBomb) {
            ++status.comboCount;
            // The colour is fixed here, so the bomb strikes the colour its partner had now.
            Jewel* partner = bombPartner(jewel);
            jewel->partner = partner;
            if (partner) partner->setStyle(PieceStyle::Plain);
            runEffectJewel(jewel);
            jewel->setStyle(PieceStyle::Plain);
        } else if (jewel->style != PieceStyle::Plain) {
            ++status.comboCount;
            runEffectJewel(jewel);
            jewel->setStyle(PieceStyle::Plain);
        }
        setTileIDJewel(0, Vec2(c, r));
        runEffectJewel(jewel);
    }
    addPointTextEffect(jewel, 1);
}

bool GameScene::clearAndRunEffectJewel() {
    if (hasPush() || !board.boardLayer) return false;
    bool any = false;
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r) {
            if (!isJewel(c, r) || board.jewelGrid[c][r]->style == PieceStyle::Plain) continue;
            Jewel* j = board.jewelGrid[c][r];
            j->collectState = Jewel::COLLECT_MARKED;
            setTileIDJewel(0, Vec2(c, r));
            setLockUpdate();
            // Every special is picked before any goes off, and all go off together on the
            // next step: one special's sweep or blast passes over the others (their tiles
            // are gone) instead of setting them off later as its partners. The step runs on
            // the board, not on the piece, so the busy count is given back even if the
            // piece leaves first.
            // A special under ice only cracks the ice and stays: it takes its cell back (its
            // tile and an unmarked state), or the settle step would drop it from the grid
            // while it is still drawn. A later pass sets it off once the ice has gone.
            WeakRef<Jewel> piece(j);
            board.boardLayer->runAction(CallFunc::create([this, piece] {
                if (Jewel* x = piece.get()) {
                    const bool iced = getMapIce(x->col, x->row) != 0;
                    collectEffectSlide(x);
                    if (iced && x->getParent()) {
                        x->collectState = Jewel::COLLECT_NORMAL;
                        setTileIDJewel(x->kind, Vec2(static_cast<float>(x->col), static_cast<float>(x->row)));
                    }
                }
                unlockUpdate();
            }));
            any = true;
        }
    return any;
}
