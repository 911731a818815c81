// The swap and resolve cycle: the busy counter, moves, swaps, which piece becomes special,
// the collect pass, scoring and the combo banner.
//
// Watch out:
// - Every board animation raises lockCount when it starts and lowers it from its own last
//   action; a missing unlock freezes the board for good, an extra one is absorbed at 0.
// - A swap's line of four makes the opposite stripe to a fall's line of four (swap: across
//   60, down 50; fall: across 50, down 60). Both rules are deliberate.
// - Game state that belongs to an animation changes in the animation's completion call.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionTime.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/text/LabelTTF.h"
#include "game/app/Globals.h"
#include "game/app/MusicManager.h"
#include "game/board/FloatMemo.h"
#include "game/board/GameScene.h"
#include "game/level/Target.h"

using namespace engine;

void GameScene::setLockUpdate() {
    if (++cycle.lockCount == 1) unscheduleUpdate();
}

void GameScene::unlockUpdate() {
    if (cycle.lockCount <= 0) return;
    if (--cycle.lockCount == 0) scheduleUpdate();
}

void GameScene::moveJewel(Jewel* jewel, int direction) {
    if (!jewel || cycle.boardMoving || !isJewelControler(jewel->col, jewel->row) || cycle.lockCount != 0) return;
    if (getJewel(jewel->col, jewel->row) != jewel) return;
    if (cycle.selectedJewel.get())
        if (Node* marker = board.boardLayer->getChildByTag(TAG_SELECT)) marker->setVisible(false);
    cycle.selectedJewel = jewel;
    int c = jewel->col, r = jewel->row;
    switch (direction) {
        case JEWEL_MOVE_LEFT: --c; break;
        case JEWEL_MOVE_RIGHT: ++c; break;
        case JEWEL_MOVE_DOWN: ++r; break;
        default: --r; break;
    }
    if (c < 0 || c >= COLS || r < 0 || r >= ROWS || !isJewelControler(c, r) || getMapRope(c, r)) {
        deActiveJewel(jewel);
        return;
    }
    if (!intro.tutorialJewels.empty()) {
        std::vector<Jewel*> pair;
        for (const auto& w : intro.tutorialJewels)
            if (Jewel* t = w.get()) pair.push_back(t);
        if (!hasContaint(c, r, pair)) return;
    }
    swapJewel(jewel, board.jewelGrid[c][r]);
}

void GameScene::swapJewel(Jewel* a, Jewel* b) {
    if (status.gameStatus != GameStatus::Playing || !a || !b || cycle.boardMoving || cycle.lockCount != 0) return;
    if (!isJewelControler(a->col, a->row) || !isJewelControler(b->col, b->row)) return;
    int64_t now = Clock::microseconds() / 1000;
    if (std::llabs(now - cycle.lastSwapTime) < 1000) return;
    cycle.lastSwapTime = now;
    status.comboCount = 0;
    cycle.turnDone = false;
    if ((currentLevelIndex == 2 || currentLevelIndex == 1) && !intro.tutorialJewels.empty()) {
        intro.tutorialJewels.clear();
        board.boardLayer->removeChildByTag(TAG_TUTORIAL_OVERLAY);
        board.boardLayer->removeChildByTag(TAG_TUTORIAL_ARROW);
        for (int c = 0; c < COLS; ++c)
            for (int r = 0; r < ROWS; ++r)
                if (isJewel(c, r)) board.jewelGrid[c][r]->registerTouch();
        if (currentLevelIndex == 1) {
            intro.tutorialPending = true;
            if (++intro.tutorialStep == 7) {
                // Entry cells open along row 2, except where level 1 has bars: an entry on
                // a bar never gets a piece and would keep the board "waiting" for good.
                for (int c = 2; c <= 7; ++c)
                    if (!getMapBar(c, 2)) board.genLayer->setTileGID(5, Vec2(c, 2));
                board.genLayer->removeTileAt(Vec2(1, 7));
            }
        }
    }
    a->touchState = b->touchState = Jewel::TOUCH_IDLE;
    Vec2 pa = a->getPosition(), pb = b->getPosition();
    activeJewel(a);
    activeJewel(b);
    std::swap(a->col, b->col);
    std::swap(a->row, b->row);
    board.jewelGrid[a->col][a->row] = a;
    board.jewelGrid[b->col][b->row] = b;

    bool specialPair = a->style == PieceStyle::ColourBomb || b->style == PieceStyle::ColourBomb || (a->style != PieceStyle::Plain && b->style != PieceStyle::Plain);
    if (specialPair) {
        if (a->style == PieceStyle::Plain) moveJewelToPostionRunEffect(b, a, pa, 0.2f);
        else moveJewelToPostionRunEffect(a, b, pb, 0.2f);
    } else {
        std::vector<Jewel*> m1 = checkCollectJewel(b), m2 = checkCollectJewel(a);
        if (m1.empty() && m2.empty()) {
            playFailedSwap(a, b, pa, pb);
            countSuggestTime = 0;
            cycle.selectedJewel.reset();
            return;
        }
        if (m1.size() >= 3) setStyleJewel(m1, b);
        if (m2.size() >= 3) setStyleJewel(m2, a);
        moveJewelToPostion(a, pb, 0.1f);
        moveJewelToPostion(b, pa, 0.1f);
    }
    if (isGameCountMove(gameData->type)) timeCount();
    countSuggestTime = 0;
    cycle.selectedJewel.reset();
}

void GameScene::playFailedSwap(Jewel* a, Jewel* b, Vec2 pa, Vec2 pb) {
    cycle.turnDone = true;
    std::swap(a->col, b->col);
    std::swap(a->row, b->row);
    board.jewelGrid[a->col][a->row] = a;
    board.jewelGrid[b->col][b->row] = b;
    auto thereAndBack = [this](Jewel* j, Vec2 there, Vec2 back) {
        Action* act = Sequence::create({MoveTo::create(0.2f, there), MoveTo::create(0.2f, back),
                                        CallFunc::create([this, j] { deActiveJewel(j); })});
        act->setTag(TAG_MOVE_ACTION);
        j->runAction(act);
    };
    thereAndBack(a, pb, pa);
    thereAndBack(b, pa, pb);
}

void GameScene::moveJewelToPostion(Jewel* jewel, Vec2 point, float duration) {
    jewel->stopActionByTag(TAG_MOVE_ACTION);
    setLockUpdate();
    // A marked piece tells the bomb or the sequence strip that it arrived; an unmarked one
    // takes its normal look again.
    Action* act = Sequence::create({EaseSineOut::create(MoveTo::create(duration, point)),
                                    CallFunc::create([this, jewel] {
                                        if (jewel->isMarked()) {
                                            if (gameData->type == GameType::ClearBoom) unlockBoom(jewel);
                                            else if (gameData->type == GameType::ClearSequen) sequenCathJewels(jewel);
                                        } else {
                                            deActiveJewel(jewel);
                                        }
                                    }),
                                    CallFunc::create([this] { unlockUpdate(); })});
    act->setTag(TAG_MOVE_ACTION);
    jewel->runAction(act);
}

void GameScene::moveJewelToPostionRunEffect(Jewel* mover, Jewel* other, Vec2 point, float duration) {
    setLockUpdate();
    WeakRef<Jewel> otherRef(other);
    auto effect = CallFunc::create([this, mover, otherRef] {
        if (Jewel* o = otherRef.get()) createCollectEffectJewel(mover, o);
    });
    auto unlock = CallFunc::create([this] { unlockUpdate(); });
    Action* act;
    if (mover->style == PieceStyle::ColourBomb && other->style == PieceStyle::Plain)
        act = Sequence::create({effect, unlock});
    else
        act = Sequence::create({EaseBounceOut::create(MoveTo::create(duration, point)),
                                DelayTime::create(0.1f), effect, unlock});
    act->setTag(TAG_MOVE_ACTION);
    mover->runAction(act);
}

void GameScene::setStyleJewel(const std::vector<Jewel*>& list, Jewel* jewel) {
    if (!jewel || jewel->isMarked() || list.size() < 3) return;
    for (Jewel* j : list) {
        activeJewel(j);
        j->collectState = Jewel::COLLECT_MARKED;
    }
    if (jewel->style != PieceStyle::Plain) return;
    PieceStyle style = PieceStyle::Plain;
    if (list.size() == 4) {
        style = list[0]->row == list[1]->row ? PieceStyle::ColumnStripe : PieceStyle::RowStripe;
    } else if (list.size() >= 5) {
        int across = 0, down = 0;
        for (size_t i = 1; i < list.size(); ++i) {
            if (list[i - 1]->row == list[i]->row) ++across;
            else if (list[i - 1]->col == list[i]->col) ++down;
        }
        style = across > 0 && down > 0 ? PieceStyle::Area : PieceStyle::ColourBomb;
    }
    if (style == PieceStyle::Plain) return;
    jewel->setStyle(style);
    jewel->collectState = Jewel::COLLECT_NORMAL;
    setEffectJewel(jewel, style);
}

void GameScene::markCrossings(std::vector<Jewel*>& v, std::vector<Jewel*>& h) {
    for (;;) {
        Jewel* p = nullptr;
        for (size_t i = 0; i < v.size() && !p; ++i) {
            if (v[i]->isMarked() || v[i]->style != PieceStyle::Plain) continue;
            for (Jewel* x : h)
                if (x == v[i]) { p = x; break; }
        }
        if (!p) return;
        auto markAround = [p](std::vector<Jewel*>& list, bool sameColumn) {
            size_t at = 0;
            while (list[at] != p) ++at;
            auto inRun = [&](Jewel* j) {
                return j->kind == p->kind && (sameColumn ? j->col == p->col : j->row == p->row);
            };
            for (size_t i = at; i-- > 0 && inRun(list[i]);) list[i]->collectState = Jewel::COLLECT_MARKED;
            for (size_t i = at + 1; i < list.size() && inRun(list[i]); ++i)
                list[i]->collectState = Jewel::COLLECT_MARKED;
            list.erase(list.begin() + static_cast<long>(at));
        };
        markAround(v, true);
        markAround(h, false);
        p->setStyle(PieceStyle::Area);
        p->collectState = Jewel::COLLECT_NORMAL;
        setEffectJewel(p, PieceStyle::Area);
    }
}

void GameScene::awardGroupSpecial(const std::vector<Jewel*>& group, PieceStyle style) {
    Jewel* chosen = nullptr;
    for (Jewel* j : group)
        if (j->movedLastStep) {
            chosen = j->style == PieceStyle::Plain ? j : nullptr;
            break;
        }
    bool anyMoved = false;
    for (Jewel* j : group) anyMoved |= j->movedLastStep;
    if (!anyMoved && group.back()->style == PieceStyle::Plain) chosen = group.back();
    if (!chosen) return;
    chosen->setStyle(style);
    chosen->partner = chosen == group[0] ? group[1] : group[0];
    chosen->collectState = Jewel::COLLECT_NORMAL;
    setEffectJewel(chosen, style);
}

void GameScene::collectGroups(const std::vector<Jewel*>& list, bool vertical) {
    for (size_t i = 0; i < list.size();) {
        Jewel* first = list[i];
        if (first->isMarked()) {
            ++i;
            continue;
        }
        std::vector<Jewel*> group{first};
        first->collectState = Jewel::COLLECT_MARKED;
        size_t k = i + 1;
        for (; k < list.size(); ++k) {
            Jewel* prev = group.back();
            Jewel* j = list[k];
            bool next = vertical ? (j->col == prev->col && j->row == prev->row + 1)
                                 : (j->row == prev->row && j->col == prev->col + 1);
            if (j->isMarked() || j->kind != prev->kind || !next) break;
            j->collectState = Jewel::COLLECT_MARKED;
            group.push_back(j);
        }
        if (group.size() >= 4)
            awardGroupSpecial(group, group.size() >= 5 ? PieceStyle::ColourBomb
                                                       : (vertical ? PieceStyle::ColumnStripe : PieceStyle::RowStripe));
        i = k;
    }
}

void GameScene::collectAllJewel() {
    log(" Collect All");
    std::vector<Jewel*> v, h;
    collectAllRuns(v, h);
    markCrossings(v, h);
    collectGroups(v, true);
    collectGroups(h, false);
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r)
            if (Jewel* j = getMapJewel(c, r) ? board.jewelGrid[c][r] : nullptr; j && !j->isMarked()) j->movedLastStep = false;
    cycle.idleSeconds = 0;
    ++status.comboCount;
    MusicManager::sharedEngine()->playEffect("jewels_matched.mp3");
    for (int c = 0; c < COLS; ++c) {
        for (int r = 0; r < ROWS; ++r) {
            Jewel* j = board.jewelGrid[c][r];
            if (!getMapJewel(c, r) || !j || !j->isMarked()) continue;
            setTileIDJewel(0, Vec2(c, r));
            addPointTextEffect(j, 1);
            runEffectJewel(j);
        }
    }
}

namespace {

const Color3B kPointColour{255, 255, 0};

// A score pop-up's whole life in one action: it fades out while it rises, eased, and then
// gives its label back to the scene. A bonus keeps hundreds of pop-ups in the air, each
// stepped every frame, so this does in one update what a sequence of a spawn (a fade and
// an eased move) and a call did in six actions, with the same arithmetic step for step:
// every frame's opacity and position, and the frame the pop-up ends on, are the chain's.
class PointRise : public ActionInterval {
public:
    static constexpr float kSeconds = 1.0f;
    static constexpr float kRise = 20;

    static PointRise* create(GameScene* scene, LabelTTF* label, int points) {
        return createAutoreleased<PointRise>(scene, label, points);
    }
    bool init(GameScene* scene, LabelTTF* label, int points) {
        scene_ = scene;
        label_ = label;
        points_ = points;
        return initWithDuration(kSeconds);
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        running_ = false;
    }
    void update(float t) override {
        using namespace actiontime;
        // The sequence: its timed part is the whole of it, the call follows at its end. The
        // spawn inside gets the sequence's progress and gives its two parts the same: with
        // one second throughout, every scaling by the length is exact, so what each level
        // of the chain works out is the same number, worked out here once.
        static_assert(kSeconds == 1.0f);
        const float now = secondsAt(t, kSeconds);
        const bool ends = reached(now, kSeconds);
        // partProgress(now, 0, kSeconds) is `now` itself: clamped already, less 0 and over 1.
        const float u = ends ? 1 : now;
        if (!running_) {
            // Where and how opaque the label is when its first frame comes, as the fade
            // and the move take it when the sequence starts them.
            running_ = true;
            fromOpacity_ = target_->getOpacity();
            from_ = target_->getPosition();
        }
        // The fade, then the eased move.
        target_->setOpacity(u == 1 ? 0 : opacity(fromOpacity_ + (0.0f - fromOpacity_) * u));
        const float eased = u <= 0 ? 0 : u >= 1 ? 1 : FloatMemo<sine>::of(u * std::numbers::pi_v<float> / 2);
        target_->setPosition(from_ + Vec2(0, kRise) * eased);
        if (ends) scene_->pointLabelDone(label_, points_);
    }

private:
    static float sine(float x) { return std::sin(x); }
    static uint8_t opacity(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)); }

    GameScene* scene_ = nullptr;
    LabelTTF* label_ = nullptr;
    int points_ = 0;
    bool running_ = false;
    uint8_t fromOpacity_ = 255;
    Vec2 from_;
};

}  // namespace

void GameScene::addPointTextEffect(Jewel* jewel, int count) {
    if (status.comboCount == 0) status.comboCount = 1;
    int points = count * 10 * status.comboCount;
    int old = status.score;
    status.score += points;
    updateStarMeter(old, status.score);
    if (!board.boardLayer) return;
    LabelTTF* label = pointLabel(points);
    if (!label) return;
    label->setOpacity(255);
    label->setPosition(getPosition(jewel->col, jewel->row));
    board.boardLayer->addChild(label, 40);
    label->runAction(PointRise::create(this, label, points));
}

void GameScene::pointLabelDone(LabelTTF* label, int points) {
    // Kept before the board lets go of it, so that it survives the removal. A full cache
    // forgets its older half at once, rather than shifting every label for each one back.
    if (pointLabels.size() == kPointLabelCache)
        pointLabels.erase(pointLabels.begin(), pointLabels.begin() + kPointLabelCache / 2);
    pointLabels.emplace_back(points, label);
    // Its removal stops its actions; a label has no children and no timers to clear.
    label->removeFromParent();
}

// Making a label is much of what a pop-up costs, and a level shows the same few amounts
// over and over: a finished pop-up's label waits here to show the same amount again.
// Amounts climb with the combo, so a full cache forgets its oldest labels.
LabelTTF* GameScene::pointLabel(int points) {
    auto take = [this](size_t i) {
        auto* cached = static_cast<LabelTTF*>(pointLabels[i].second.get());
        engine::RefPtr<Node> keep = pointLabels[i].second;
        pointLabels.erase(pointLabels.begin() + static_cast<std::ptrdiff_t>(i));
        // Back in the autorelease pool, as a fresh label would be: the board holds it next.
        cached->retain();
        cached->autorelease();
        // Whatever touched it while it was shown, it comes back as a new one would be made
        // (the caller sets its opacity, place and z-order; the removal took its actions).
        cached->stopAllActions();
        cached->setScale(1);
        cached->setRotation(0);
        cached->setVisible(true);
        cached->setColor(kPointColour);
        cached->setTag(Node::INVALID_TAG);
        return cached;
    };
    for (size_t i = pointLabels.size(); i-- > 0;)
        if (pointLabels[i].first == points) return take(i);
    // In a blast every label of an amount is still in the air when the next is wanted: most
    // pop-ups are new labels, so they are made like one already made, without a font search
    // and, for an amount shown before, without a picture look-up.
    const std::string text = std::to_string(points);
    LabelTTF* label = nullptr;
    LabelTTF* model = nullptr;
    for (const auto& [amount, m] : pointLabelModels) {
        if (amount == points) {
            model = static_cast<LabelTTF*>(m.get());
            break;
        }
    }
    bool newAmount = !model;
    if (!model && !pointLabelModels.empty()) model = static_cast<LabelTTF*>(pointLabelModels.front().second.get());
    if (model) {
        label = LabelTTF::createLike(*model, text);
    } else if ((label = LabelTTF::create("", "qua.ttf", 30))) {
        // Made empty and given its text last, so that the text is rendered once, stroke
        // and all. Dark-edged, so the points read over the pieces and the sky as well.
        label->enableStroke(Color3B{43, 22, 49}, 2);
        label->setString(text);
    }
    if (!label) return nullptr;
    if (newAmount && pointLabelModels.size() < kPointLabelCache) pointLabelModels.emplace_back(points, label);
    label->setColor(kPointColour);
    return label;
}

void GameScene::addTextCombo() {
    const char* picture = nullptr;
    if (status.comboCount >= 10) picture = "combo4.png";
    else if (status.comboCount >= 8) picture = "combo3.png";
    else if (status.comboCount >= 6) picture = "combo2.png";
    else if (status.comboCount >= 3) picture = "combo1.png";
    if (!picture) return;
    status.comboCount = 0;
    addTextCenterEffect(picture);
}

void GameScene::updateCountJewel(Jewel* jewel) {
    if (!gameData || gameData->type != GameType::ClearJewel) return;
    // Every piece counts once, with the style it had when it was first counted.
    if (jewel->goalCounted) return;
    jewel->goalCounted = true;
    for (const auto& goal : gameData->jewelGoals) {
        if (goal->count <= 0) continue;
        // A goal of colour bombs takes any bomb; the others need their colour and style.
        const PieceStyle wanted = toStyle(goal->effect);
        bool bomb = jewel->style == PieceStyle::ColourBomb && wanted == PieceStyle::ColourBomb;
        if (bomb || (jewel->style == wanted && jewel->kind == goal->type)) actionTarget(&goal->count);
    }
}
