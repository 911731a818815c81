// The colour bomb's lightning and the effects of two specials swapped together (and of a
// colour bomb with anything): createCollectEffectJewel and its table of pairs.
//
// Timing is part of the game: a chain fires one bolt every 0.15 s, each bolt fills in
// 0.1 s and strikes 0.5 s later, and the dimming overlay and the busy count of a chain
// stay until 1 s after its last bolt. A stripe struck by lightning sweeps when it is
// struck, so lightning on stripes sets off a cascade of sweeps.
//
// Watch out:
// - Targets lose their "jewel" tile as they are chosen: that is what keeps two effects
//   from taking the same piece, and what keeps the board from refilling under a piece
//   waiting for its bolt. Every chosen target must therefore be struck, even when the
//   piece its bolt starts from has already gone.
// - Delayed steps hold pieces by weak reference; a piece may have gone by then.
#include <algorithm>
#include <cmath>

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionNodeInstant.h"
#include "engine/action/ActionProgress.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/fx/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/VisibleRect.h"
#include "game/board/GameScene.h"
#include "game/board/SheetPictures.h"

using namespace engine;

namespace {

constexpr float kChainStep = 0.15f;
constexpr float kOverlayAfterLastBolt = 1.0f;

Vec2 cellOf(const Jewel* j) { return Vec2(static_cast<float>(j->col), static_cast<float>(j->row)); }

// Lights a bolt from `from` to the target; the target is struck 0.6 s later.
void bolt(GameScene& scene, Vec2 from, Jewel* target) {
    if (!target || !scene.board.boardLayer) return;
    // A colour bomb struck by lightning shows the bolt of colour 2.
    int colour = target->kind == kinds::COLOUR_BOMB ? 2 : target->kind;
    Texture2D* tex = scene.sheetTexture(GameScene::SHEET_PARTICLE, colour);
    Sprite* picture = tex ? Sprite::createWithTexture(tex) : Sprite::create();
    ProgressTimer* bar = picture ? ProgressTimer::create(picture) : nullptr;
    WeakRef<Jewel> struck(target);
    GameScene* s = &scene;
    auto strike = [s, struck] {
        if (Jewel* t = struck.get()) s->collectEffectSlide(t);
        s->unlockUpdate();
    };
    target->setZOrder(41);
    scene.activeJewel(target);
    scene.setLockUpdate();
    if (!bar) {
        scene.board.boardLayer->runAction(Sequence::create({DelayTime::create(0.6f), CallFunc::create(strike)}));
        return;
    }
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setAnchorPoint(Vec2(0, 0.5f));
    bar->setPosition(from);
    Vec2 d = target->getPosition() - from;
    float width = bar->getContentSize().width;
    if (width > 0) bar->setScaleX(d.length() / width);
    bar->setRotation(-std::atan2(d.y, d.x) * 180.0f / 3.14159265f);
    bar->setPercentage(0);
    scene.board.boardLayer->addChild(bar, 40);
    bar->runAction(Sequence::create({ProgressFromTo::create(0.1f, 0, 100), DelayTime::create(0.5f), Hide::create(),
                                     CallFunc::create(strike), RemoveSelf::create()}));
}

// Runs `fn` on the board `seconds` from now.
void later(GameScene& scene, float seconds, std::function<void()> fn) {
    scene.board.boardLayer->runAction(Sequence::create({DelayTime::create(seconds), CallFunc::create(std::move(fn))}));
}

// The lightning common to every colour bomb pair: the overlay and one busy count until 1 s
// after the last bolt, then `atEnd` (collecting the chain's heads).
void endLightningAfter(GameScene& scene, float lastBolt, std::function<void()> atEnd) {
    float end = lastBolt + kOverlayAfterLastBolt;
    scene.addDimOverlay(end);
    scene.setLockUpdate();
    GameScene* s = &scene;
    later(scene, end, [s, atEnd = std::move(atEnd)] {
        if (atEnd) atEnd();
        s->unlockUpdate();
    });
}

// Collects a chain's head at the end, if it stood on a jewel cell when the effect began.
std::function<void()> collectLater(GameScene& scene, std::vector<Jewel*> heads) {
    std::vector<WeakRef<Jewel>> keep;
    for (Jewel* h : heads)
        if (h && scene.getMapJewel(h->col, h->row)) keep.emplace_back(h);
    GameScene* s = &scene;
    return [s, keep] {
        for (const auto& w : keep)
            if (Jewel* j = w.get()) s->collectEffectSlide(j);
    };
}

// Marks a piece as chosen by an effect: its active look, and its tile gone.
void choose(GameScene& scene, Jewel* j) {
    scene.activeJewel(j);
    scene.setTileIDJewel(0, cellOf(j));
}

bool aboveBoard(const Jewel* j) { return j->getPositionY() > 0; }

void colourBombWithPlain(GameScene& scene, Jewel* bomb, Jewel* plain) {
    auto atEnd = collectLater(scene, {bomb});
    bomb->setStyle(PieceStyle::Plain);
    plain->setStyle(PieceStyle::Plain);
    const int colour = plain->kind;
    scene.setTileIDJewel(0, cellOf(bomb));
    std::vector<Jewel*> targets{plain};
    choose(scene, plain);
    for (int c = 0; c < GameScene::COLS; ++c)
        for (int r = 0; r < GameScene::ROWS; ++r) {
            if (!scene.isJewel(c, r)) continue;
            Jewel* j = scene.board.jewelGrid[c][r];
            if (j->kind != colour || j->isMarked() || scene.getMapIce(c, r) || aboveBoard(j)) continue;
            choose(scene, j);
            targets.push_back(j);
        }
    scene.setTileIDJewel(0, cellOf(plain));
    bomb->setZOrder(41);
    float last = scene.fireChain(bomb, targets);
    endLightningAfter(scene, last, atEnd);
}

void colourBombWithColourBomb(GameScene& scene, Jewel* mover, Jewel* other) {
    auto atEnd = collectLater(scene, {mover, other});
    mover->setStyle(PieceStyle::Plain);
    other->setStyle(PieceStyle::Plain);
    scene.setTileIDJewel(0, cellOf(mover));
    scene.setTileIDJewel(0, cellOf(other));
    std::vector<Jewel*> all;
    for (int c = 0; c < GameScene::COLS; ++c)
        for (int r = 0; r < GameScene::ROWS; ++r) {
            if (!scene.isJewel(c, r)) continue;
            Jewel* j = scene.board.jewelGrid[c][r];
            if (j == mover || j == other || j->isMarked() || scene.getMapIce(c, r) || aboveBoard(j)) continue;
            choose(scene, j);
            all.push_back(j);
        }
    const size_t half = all.size() / 2;
    std::vector<Jewel*> first(all.begin(), all.begin() + static_cast<long>(half));
    std::vector<Jewel*> second(all.rbegin(), all.rend() - static_cast<long>(half));
    mover->setZOrder(41);
    float last = std::max(scene.fireChain(mover, first), scene.fireChain(other, second));
    endLightningAfter(scene, last, atEnd);
}

void colourBombWithArea(GameScene& scene, Jewel* mover, Jewel* other) {
    Jewel* bomb = mover->style == PieceStyle::ColourBomb ? mover : other;
    Jewel* area = bomb == mover ? other : mover;
    const int colour = area->kind;
    if (bomb == mover) {
        // The bomb slid onto the area piece's cell; the new colour bomb is to stand there.
        std::swap(mover->col, other->col);
        std::swap(mover->row, other->row);
        scene.setJewel(mover->col, mover->row, mover);
        scene.setJewel(other->col, other->row, other);
    }
    scene.setEffectJewel(area, PieceStyle::ColourBomb);
    bomb->setStyle(PieceStyle::Plain);
    bomb->kind = colour;
    pictures::showWholeTexture(bomb, scene.sheetTexture(GameScene::SHEET_NORMAL, colour));
    std::vector<Jewel*> targets;
    for (int c = 0; c < GameScene::COLS; ++c)
        for (int r = GameScene::ROWS - 1; r >= 0; --r) {
            if (!scene.isJewel(c, r)) continue;
            Jewel* j = scene.board.jewelGrid[c][r];
            if (j->kind != colour || j->isMarked() || scene.getMapIce(c, r)) continue;
            choose(scene, j);
            targets.push_back(j);
        }
    mover->setZOrder(41);
    float last = scene.fireChain(bomb, targets);
    endLightningAfter(scene, last, nullptr);
}

void colourBombWithStripe(GameScene& scene, Jewel* mover, Jewel* other) {
    Jewel* bomb = mover->style == PieceStyle::ColourBomb ? mover : other;
    Jewel* stripe = bomb == mover ? other : mover;
    const int colour = stripe->kind;
    bomb->setStyle(PieceStyle::Plain);
    bomb->setZOrder(42);
    std::vector<Jewel*> targets;
    for (int c = 1; c <= 8; ++c)
        for (int r = 9; r >= 1; --r) {
            if (!scene.isJewel(c, r)) continue;
            Jewel* j = scene.board.jewelGrid[c][r];
            // The stripe itself is of its colour and is struck like the others; it counts
            // in n, and so in every delay below.
            if (j->kind != colour || j->isMarked() || scene.getMapIce(c, r)) continue;
            if (j->style == PieceStyle::ColourBomb || j->style == PieceStyle::Area) continue;
            targets.push_back(j);
        }
    const float n = static_cast<float>(targets.size());
    GameScene* s = &scene;
    WeakRef<Jewel> bombRef(bomb);
    const Vec2 bombAt = bomb->getPosition();
    for (size_t i = 0; i < targets.size(); ++i) {
        Jewel* j = targets[i];
        if (j->style == PieceStyle::Plain) {
            j->setStyle(lrand48() % 2 ? PieceStyle::RowStripe : PieceStyle::ColumnStripe);
            j->runAction(Sequence::create({DelayTime::create(0.1f * static_cast<float>(i)),
                                           CallFuncN::create([s](Node* node) { s->setJewelEffectDelay(node); })}));
        }
        choose(scene, j);
        WeakRef<Jewel> target(j);
        later(scene, 0.1f * n + kChainStep * static_cast<float>(i), [s, bombRef, bombAt, target] {
            Jewel* from = bombRef.get();
            if (Jewel* t = target.get()) bolt(*s, from ? from->getPosition() : bombAt, t);
        });
    }
    const float t = 0.1f * n + kChainStep * n;
    scene.addDimOverlay(t + 1.2f);
    scene.setLockUpdate();
    WeakRef<Jewel> otherRef(other), moverRef(mover);
    later(scene, t + 0.2f, [s, otherRef, moverRef] {
        if (Jewel* o = otherRef.get()) s->collectEffectSlide(o);
        if (Jewel* m = moverRef.get()) s->collectEffectSlide(m);
        s->unlockUpdate();
    });
}

// The other piece moves onto the mover's cell (its own cell is emptied), so that both go
// off from the same place.
void joinOnMoverCell(GameScene& scene, Jewel* mover, Jewel* other) {
    if (scene.getJewel(other->col, other->row) == other) scene.setJewel(other->col, other->row, nullptr);
    other->col = mover->col;
    other->row = mover->row;
}

void hitOwnCells(GameScene& scene, Jewel* a, Jewel* b) {
    scene.clearEffect(cellOf(a), cellOf(a), a->kind);
    scene.clearEffect(cellOf(b), cellOf(b), b->kind);
}

void stripeWithStripe(GameScene& scene, Jewel* mover, Jewel* other) {
    hitOwnCells(scene, mover, other);
    mover->setStyle(PieceStyle::RowStripe);
    other->setStyle(PieceStyle::ColumnStripe);
    scene.setTileIDJewel(0, cellOf(mover));
    scene.setTileIDJewel(0, cellOf(other));
    joinOnMoverCell(scene, mover, other);
    scene.collectEffectSlide(mover);
    scene.collectEffectSlide(other);
}

void areaWithArea(GameScene& scene, Jewel* mover, Jewel* other) {
    scene.setTileIDJewel(0, cellOf(mover));
    scene.setTileIDJewel(0, cellOf(other));
    other->setStyle(PieceStyle::Plain);
    mover->setStyle(PieceStyle::WideArea);
    scene.collectEffectSlide(mover);
    scene.collectEffectSlide(other);
}

void areaWithStripe(GameScene& scene, Jewel* mover, Jewel* other) {
    hitOwnCells(scene, mover, other);
    scene.setTileIDJewel(0, cellOf(mover));
    scene.setTileIDJewel(0, cellOf(other));
    joinOnMoverCell(scene, mover, other);
    Jewel* area = mover->style == PieceStyle::Area ? mover : other;
    Jewel* stripe = area == mover ? other : mover;
    // The area piece sweeps three lines across the stripe's direction, the stripe three
    // lines along its own.
    const bool stripeAcross = stripe->style == PieceStyle::RowStripe;
    area->setStyle(stripeAcross ? PieceStyle::WideColumnStripe : PieceStyle::WideRowStripe);
    stripe->setStyle(stripeAcross ? PieceStyle::WideRowStripe : PieceStyle::WideColumnStripe);
    pictures::showWholeTexture(
        area, scene.sheetTexture(stripeAcross ? GameScene::SHEET_STYLE_60 : GameScene::SHEET_STYLE_50, area->kind));
    GameScene* s = &scene;
    for (Jewel* j : {area, stripe}) {
        j->setZOrder(40);
        j->runAction(Sequence::create({ScaleTo::create(0.4f, 1.7f), CallFuncN::create([s](Node* node) {
                                           s->collectEffectSlide(static_cast<Jewel*>(node));
                                       })}));
    }
    scene.setLockUpdate();
    later(scene, 1.0f, [s] { s->unlockUpdate(); });
}

}  // namespace

void GameScene::addDimOverlay(float seconds) {
    if (!board.boardLayer) return;
    const float scale = boardScale() > 0 ? boardScale() : 1.0f;
    const Size visible = Director::getInstance()->getVisibleSize();
    LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 130}, visible.width / scale, visible.height / scale);
    if (!dim) return;
    dim->setPosition(board.boardLayer->convertToNodeSpace(VisibleRect::leftBottom()));
    board.boardLayer->addChild(dim, 30);
    dim->runAction(Sequence::create({DelayTime::create(seconds), RemoveSelf::create()}));
}

float GameScene::fireChain(Jewel* from, const std::vector<Jewel*>& targets) {
    if (!board.boardLayer) return 0;
    // Each bolt starts where the previous target stands; if that piece has gone by then the
    // bolt still starts from its place, so no chosen target is left unstruck.
    Vec2 at = from ? from->getPosition() : Vec2();
    WeakRef<Jewel> source(from);
    float when = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
        when = kChainStep * static_cast<float>(i);
        WeakRef<Jewel> target(targets[i]);
        later(*this, when, [this, source, at, target] {
            Jewel* s = source.get();
            if (Jewel* t = target.get()) bolt(*this, s ? s->getPosition() : at, t);
        });
        source = WeakRef<Jewel>(targets[i]);
        at = targets[i]->getPosition();
    }
    return when;
}

void GameScene::effectThunderFromJewel(Jewel* source, Jewel* target) {
    if (!source || !target) return;
    bolt(*this, source->getPosition(), target);
}

void GameScene::createCollectEffectJewel(Jewel* mover, Jewel* other) {
    if (!mover || !other) return;
    updateCountJewel(mover);
    updateCountJewel(other);
    using S = PieceStyle;
    const S ms = mover->style, os = other->style;
    auto either = [ms, os](S a, bool (*b)(S)) { return (ms == a && b(os)) || (b(ms) && os == a); };
    if (ms == S::ColourBomb && os == S::Plain) colourBombWithPlain(*this, mover, other);
    else if (isStripe(ms) && isStripe(os)) stripeWithStripe(*this, mover, other);
    else if (ms == S::Area && os == S::Area) areaWithArea(*this, mover, other);
    else if (either(S::Area, isStripe)) areaWithStripe(*this, mover, other);
    else if (ms == S::ColourBomb && os == S::ColourBomb) colourBombWithColourBomb(*this, mover, other);
    else if ((ms == S::ColourBomb && os == S::Area) || (ms == S::Area && os == S::ColourBomb)) colourBombWithArea(*this, mover, other);
    else if (either(S::ColourBomb, isStripe)) colourBombWithStripe(*this, mover, other);
}
