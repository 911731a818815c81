// Stripes and area bombs going off: the row and column sweeps with their running copies,
// and the area blasts with their spiralling particles.
//
// Watch out:
// - A sweep picks its pieces at once (active look, tile cleared) but collects them one by
//   one as its copy passes, so the pieces are held by weak references until then.
// - Pieces under ice and rocks keep their tiles: the sweep hits their ice or the rock
//   instead of removing them.
// - A blast collects its pieces at once; only the particles take time.
#include <cmath>

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionNodeInstant.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "game/app/MusicManager.h"
#include "game/board/EffectBoom.h"
#include "game/board/EffectBoomItem.h"
#include "game/board/EffectJewel4.h"
#include "game/board/GameScene.h"

using namespace engine;

void GameScene::sweepLine(Jewel* stripe, bool vertical, bool wide) {
    if (!stripe || !board.boardLayer) return;
    const int c = stripe->col, r = stripe->row;
    const Vec2 from = stripe->getPosition();
    // The lines swept: the stripe's own, and with `wide` its two neighbours too.
    const int centre = vertical ? c : r, last = vertical ? COLS - 1 : ROWS - 1;
    const int lo = wide ? std::max(centre - 1, 0) : centre, hi = wide ? std::min(centre + 1, last) : centre;
    const int start = vertical ? r : c;
    for (int dir : {-1, +1}) {
        std::vector<FiniteTimeAction*> steps;
        bool any = false;
        for (int line = lo; line <= hi; ++line) {
            for (int p = start; p >= 0 && p <= (vertical ? ROWS - 1 : COLS - 1); p += dir) {
                const int pc = vertical ? line : p, pr = vertical ? p : line;
                if (!isJewelExist(pc, pr)) continue;
                Jewel* j = board.jewelGrid[pc][pr];
                if (!j || j->isMarked()) continue;
                if (!getMapIce(pc, pr) && j->kind != Jewel::KIND_ROCK) {
                    activeJewel(j);
                    setTileIDJewel(0, Vec2(pc, pr));
                    if (j->style != PieceStyle::Plain) j->partner = stripe;
                }
                const Vec2 at = j->getPosition();
                if (vertical ? std::fabs(at.x - from.x) < 1 : std::fabs(at.y - from.y) < 1)
                    steps.push_back(MoveTo::create(0.1f, at));
                WeakRef<Jewel> piece(j);
                steps.push_back(CallFunc::create([this, piece] {
                    if (Jewel* x = piece.get()) collectEffectSlide(x);
                }));
                any = true;
            }
        }
        // The copy runs on to the board's edge: quickly after the last piece, or at one
        // cell per 0.1 s when it had nothing to collect.
        float edgeTime;
        Vec2 edge = from;
        if (vertical) {
            edge.y = dir < 0 ? 0.0f : -CELL * 11;
            edgeTime = any ? 0.1f : (dir < 0 ? r : ROWS - r) * 0.1f;
        } else {
            edge.x = dir < 0 ? 0.0f : CELL * 10;
            edgeTime = any ? 0.1f : (dir < 0 ? c : COLS - c) * 0.1f;
        }
        steps.push_back(MoveTo::create(edgeTime, edge));
        steps.push_back(CallFunc::create([this] { unlockUpdate(); }));
        steps.push_back(RemoveSelf::create());
        EffectJewel4* copy = EffectJewel4::create(stripe->getTexture());
        copy->setScale(stripe->getScaleX());
        copy->setPosition(from);
        copy->setStreak(50 * stripe->getScaleX(), sheetTexture(SHEET_LINE_EFFECT, stripe->kind));
        board.boardLayer->addChild(copy, 40);
        setLockUpdate();
        copy->runAction(Sequence::create(steps));
    }
    MusicManager::sharedEngine()->playEffect("thunder_flash.mp3");
}

void GameScene::blastArea(Jewel* bomb) {
    if (!bomb || !board.boardLayer) return;
    EffectBoom* boom = EffectBoom::create();
    boom->setScene(this);
    boom->addSource(sheetTexture(SHEET_AREA_EFFECT, bomb->kind), bomb, this);
    addEffectBoom(bomb, boom);
    board.boardLayer->addChild(boom, 40);
    setLockUpdate();
    MusicManager::sharedEngine()->playEffect("bomb_explode.mp3");
}

void GameScene::addEffectBoom(Jewel* jewel, EffectBoom* boom) {
    const int radius = jewel->style == PieceStyle::WideArea ? 2 : 1;
    const int c = jewel->col, r = jewel->row;
    for (int x = c - radius; x <= c + radius; ++x) {
        for (int y = r - radius; y <= r + radius; ++y) {
            if (x < 0 || x >= COLS || y < 0 || y >= ROWS) continue;
            if (x == c && y == r) {
                setTileIDJewel(0, Vec2(x, y));
                continue;
            }
            if (!isJewel(x, y)) continue;
            Jewel* j = board.jewelGrid[x][y];
            if (j->isMarked()) continue;
            if (getMapIce(x, y)) {
                clearIce(x, y);
                continue;
            }
            if (EffectBoomItem* item = EffectBoomItem::create(0.3f, 0.2f, 30, Color3B{255, 255, 255},
                                                              getTextureFromJewel(j))) {
                item->initMotion(jewel->getPosition(), getPosition(x, y));
                boom->addItem(item);
            }
            if (j->style == PieceStyle::ColourBomb) j->partner = jewel;
            setTileIDJewel(0, Vec2(x, y));
            collectEffectSlide(j);
        }
    }
}
