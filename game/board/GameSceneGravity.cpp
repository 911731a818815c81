// Gravity and refill: straight falls, diagonal slides, new pieces at the entry cells, the
// fall animations, the at-rest test and the no-move reshuffle.
//
// The model moves first (a piece changes cell in the grid and the "jewel" layer at once and
// remembers the cell centres to pass in dropPath); the animation follows. A piece with a
// path or a running move (tag 2) is in motion and is never moved again by the model.
// Watch out: pieces only ever move into playable cells (columns 1-8, rows 1-9), whatever
// the level file holds; a file without bars around the field would otherwise let pieces
// fall into row 10 or slide into columns 0 and 9 and be lost.
#include <algorithm>
#include <cmath>

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionTime.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/text/LabelTTF.h"
#include "game/app/MusicManager.h"
#include "game/board/FloatMemo.h"
#include "game/board/GameScene.h"

using namespace engine;

namespace {

bool inMotion(const Jewel* j) {
    return !j->dropPath.empty() || j->getActionByTag(GameScene::TAG_MOVE_ACTION) != nullptr;
}

}  // namespace

void GameScene::switchJewel(Jewel* jewel, int c, int r) {
    if (!isPlayableCell(c, r)) {
        log("board: refused to move the piece at (%d, %d) to (%d, %d) outside the field", jewel->col,
            jewel->row, c, r);
        return;
    }
    int oc = jewel->col, orow = jewel->row;
    setTileIDJewel(getMapJewel(oc, orow), Vec2(c, r));
    setTileIDJewel(0, Vec2(oc, orow));
    // The old cell is empty now; dropping its entry at once keeps the grid from holding a
    // second pointer to this piece (the per-frame update would clear it next frame anyway).
    if (getJewel(oc, orow) == jewel) setJewel(oc, orow, nullptr);
    setJewel(c, r, jewel);
    jewel->col = c;
    jewel->row = r;
}

void GameScene::genMoveJewelNextStep(Jewel* jewel) {
    Vec2 p = getPosition(jewel->col, jewel->row);
    if (!jewel->dropPath.empty() && jewel->dropPath.back() == p) return;
    if (jewel->dropPath.empty() && jewel->getPosition() == p) return;
    jewel->dropPath.push_back(p);
}

namespace {

// Whether row r of a column is an empty slot (no piece tile, nothing that keeps one out).
inline bool emptySlot(const BoardModel::ColumnCells& col, int r) {
    return !col.jewel[r] && !col.ice[r] && !col.bar[r] && !col.monster[r];
}

// BoardModel::isJewelCanDrop for cell (c, r) of `col`, which holds a piece tile.
inline bool canDrop(const BoardModel& board, const BoardModel::ColumnCells& col, int c, int r) {
    if (!BoardModel::isPlayableCell(c, r) || col.ice[r] || col.rope[r]) return false;
    if (board.gameType == GameType::Mineral) {
        const Jewel* j = board.jewelGrid[c][r];
        if (j && j->kind == kinds::ROCK) return false;
    }
    return true;
}

}  // namespace

// Fills the hole (c, r) from straight above; true when a piece was moved into it. `col` is
// column c (the walks below read one column many times, so straight from its cells).
// `stop`, when given, tells where a scan that moved nothing ended: the row that held it up
// (-1: the top), or ROWS when it passed over a roped piece.
bool GameScene::scanColumnAbove(const BoardModel::ColumnCells& col, int c, int r, int* stop) {
    int held = -1;
    for (int k = r - 1; k >= 0; --k) {
        if (col.ice[k] || col.bar[k] || col.monster[k]) {  // no piece passes
            held = k;
            break;
        }
        if (!col.jewel[k]) continue;
        Jewel* j = board.jewelGrid[c][k];
        if (!j) continue;
        if (inMotion(j) || !canDrop(board, col, c, k)) {
            held = k;
            break;
        }
        bool roped = false;
        for (int m = k + 1; m < r && !roped; ++m) roped = col.rope[m] != 0;
        if (roped) {
            if (stop) *stop = ROWS;  // a hole nearer the piece may not have the rope between
            stop = nullptr;
            continue;
        }
        switchJewel(j, c, r);
        return true;
    }
    if (stop) *stop = held;
    return false;
}

void GameScene::sortJewelByCol(int c) {
    if (c < 1 || c > 8) return;  // no playable cell
    const BoardModel::ColumnCells col = board.columnCells(c);
    Jewel* moved[ROWS];
    int count = 0;
    // A scan from a hole that moved nothing passed only cells without a piece on its way up
    // to what held it: a hole above this one, below that, would find the same and is not
    // scanned again (nothing changed meanwhile).
    int stop = ROWS;
    for (int r = ROWS - 1; r >= 0; --r) {
        if (!isPlayableCell(c, r) || !emptySlot(col, r) || r > stop) continue;
        if (scanColumnAbove(col, c, r, &stop)) {
            moved[count++] = board.jewelGrid[c][r];
            stop = ROWS;
        }
    }
    for (int i = 0; i < count; ++i)
        if (!moved[i]->isMarked()) genMoveJewelNextStep(moved[i]);
}

void GameScene::sortJewelByCol(int c, int r) {
    if (!isPlayableCell(c, r)) return;
    const BoardModel::ColumnCells col = board.columnCells(c);
    if (!emptySlot(col, r)) return;
    if (scanColumnAbove(col, c, r) && !board.jewelGrid[c][r]->isMarked()) genMoveJewelNextStep(board.jewelGrid[c][r]);
}

bool GameScene::waitJewelDrop(int c, int r) const {
    if (c < 0 || c >= COLS) return false;  // every cell read below would be 0
    return waitJewelDrop(board.columnCells(c), c, r);
}

bool GameScene::waitJewelDrop(const BoardModel::ColumnCells& col, int c, int r) const {
    for (int n = std::min(r, ROWS - 1); n >= 1; --n) {
        if (col.bar[n] || col.monster[n]) return false;
        if (col.jewel[n]) return canDrop(board, col, c, n);
        if (col.gen[n]) return true;
    }
    return false;
}

Jewel* GameScene::reSortCandidate(int c, int s, bool left, bool& fromLeft) const {
    int first = left ? c - 1 : c + 1, second = left ? c + 1 : c - 1;
    if (isJewelCanDrop(first, s) && board.jewelGrid[first][s]) {
        fromLeft = left;
        return board.jewelGrid[first][s];
    }
    if (isJewelCanDrop(second, s) && board.jewelGrid[second][s]) {
        fromLeft = !left;
        return board.jewelGrid[second][s];
    }
    return nullptr;
}

// One diagonal slide into (c, t); false when the cell does not qualify or has no
// candidate (the caller then tries the next row), true when the column is done.
bool GameScene::reSortColumn(int c, int t, bool& left, bool& waits) {
    if (!isPlayableCell(c, t)) return false;
    const BoardModel::ColumnCells col = board.columnCells(c);
    if (!emptySlot(col, t)) return false;
    waits = waitJewelDrop(col, c, t);
    if (waits || col.gen[t]) return false;
    int s = t - 1;
    bool fromLeft = false;
    Jewel* cand = reSortCandidate(c, s, left, fromLeft);
    if (!cand) return false;
    for (int r = ROWS - 1; r >= 0; --r) {
        if (!col.jewel[r]) continue;
        Jewel* j = board.jewelGrid[c][r];
        if (!j || j->getPositionY() < cand->getPositionY()) continue;
        if (!j->dropPath.empty()) return true;
        break;
    }
    if (inMotion(cand)) return true;
    switchJewel(cand, c, t);
    genMoveJewelNextStep(cand);
    if (fromLeft) {
        sortJewelByCol(c - 1, s);
        sortJewelByCol(c);
    } else {
        sortJewelByCol(c);
        sortJewelByCol(c + 1, s);
    }
    if (fromLeft == left) left = !left;
    return true;
}

void GameScene::reSort() { reSortColumns(board.emptySlotColumns()); }

// `columns` holds at least every column with an empty slot; a column without one takes
// no slide, so it is left out (as are the border columns and rows: only a playable empty
// cell can take one, reSortColumn's own first test). Nothing changes the board but a
// column that is done, and among the columns still to come only the next one may gain
// an empty slot there (a slide from it and the fall that follows).
void GameScene::reSortColumns(unsigned columns) {
    for (int c = 1; c <= 8; ++c) {
        if (!(columns & (1u << c))) continue;
        const BoardModel::ColumnCells col = board.columnCells(c);
        // An empty slot right above one that waits for a piece from straight above waits
        // too unless that one is an entry cell (waitJewelDrop walks on up through it), and
        // a slot that waits takes no slide: a stack of holes under a falling piece is
        // judged by its lowest one.
        bool waits = false;
        for (int t = 9; t >= 1; --t) {
            if (!emptySlot(col, t)) {
                waits = false;
                continue;
            }
            if (waits) {
                waits = !col.gen[t];
                continue;
            }
            bool waited = false;
            if (reSortColumn(c, t, cycle.preferLeft, waited)) {
                columns |= 1u << (c + 1);
                break;
            }
            waits = waited && !col.gen[t];
        }
    }
}

void GameScene::sortJewel() {
    // Both passes start from an empty playable slot, and the model fills a hole as soon as
    // a piece is given its way there, so most calls in a cascade find none and end here.
    sortColumns(board.emptySlotColumns());
}

// `columns` as in reSortColumns. A straight fall moves a hole up its own column, so the
// columns that need one are known before the first and the slides start from the same
// ones (the border columns hold no playable slot).
void GameScene::sortColumns(unsigned columns) {
    if (!columns) return;
    for (int c = 1; c <= 8; ++c)
        if (columns & (1u << c)) sortJewelByCol(c);
    reSortColumns(columns);
}

void GameScene::addNewJewels() {
    // A new piece only ever goes into a playable empty slot: without one the walk below
    // would place nothing (and draw no random kind).
    if (const unsigned columns = board.emptySlotColumns()) fillEntries(columns);
}

unsigned GameScene::fillEntries(unsigned columns) {
    // A column without an empty slot gets no piece (each cell below is skipped), so only
    // the columns of `columns` are walked; the others draw no random kind either way. The
    // walk meets every empty slot of its column, so it also tells which are left.
    // A new piece changes only its own cell, below every cell the walk has still to read.
    unsigned left = 0;
    for (int c = 1; c <= 8; ++c) {
        if (!(columns & (1u << c))) continue;
        const BoardModel::ColumnCells col = board.columnCells(c);
        for (int r = 9; r >= 1; --r) {
            if (col.jewel[r] || col.ice[r] || col.bar[r] || col.monster[r]) continue;  // not an empty slot
            const unsigned column = 1u << c;
            // The slot takes a new piece when some open entry cell lies at or above it and
            // none of them has a piece, bar or rope between it and the slot. `between`
            // gathers those from the slot up, so every entry cell is judged on the way.
            bool entry = false, blocked = false, between = false;
            for (int k = r; k >= 1 && !blocked; --k) {
                if (!col.jewel[k] && col.gen[k]) {
                    entry = true;
                    blocked = between;
                }
                between = between || col.jewel[k] || col.bar[k] || col.rope[k];
            }
            if (!entry || blocked) {
                left |= column;
                continue;
            }
            Jewel* j = addJewel(c, r, kinds::RANDOM, PieceStyle::Plain, 0);
            if (!j) {
                left |= column;
                continue;
            }
            setTileIDJewel(j->kind, Vec2(c, r));
            if (!col.jewel[r]) left |= column;
            float y = 0;
            if (isJewelExist(c, r + 1) && board.jewelGrid[c][r + 1]) y = board.jewelGrid[c][r + 1]->getPositionY() + 2 * CELL;
            if (y < 0) y = CELL;
            j->setPosition(Vec2(CELL * c, y));
            genMoveJewelNextStep(j);
        }
    }
    return left;
}

namespace {

// The actions of a piece's fall along its path, appended to `steps` (nothing for a piece
// without a path or already home, whose path is then dropped).
void appendFall(GameScene* scene, Jewel* jewel, bool quiet, std::vector<FiniteTimeAction*>& steps) {
    if (jewel->dropPath.empty()) return;
    steps.reserve(steps.size() + 2 * jewel->dropPath.size() + 3);
    if (jewel->getPosition() == GameScene::getPosition(jewel->col, jewel->row)) {
        // Already home: a path left over would make the piece count as moving for good
        // and hold up every fall above it.
        jewel->dropPath.clear();
        return;
    }
    Vec2 p = jewel->getPosition();
    for (Vec2 q : jewel->dropPath) {
        steps.push_back(CallFunc::create([scene, jewel] { scene->jewelMoveStart(jewel); }));
        float d = 0.17f + 0.07f * p.distance(q) / GameScene::CELL;
        steps.push_back(EaseIn::create(MoveTo::create(d, q), 1.5f));
        p = q;
    }
    if (!quiet) steps.push_back(CallFunc::create([scene] { scene->playDropSound(); }));
    scene->setLockUpdate();
    steps.push_back(CallFunc::create([scene, jewel] { scene->moveJewelEndStep(jewel); }));
    steps.push_back(CallFunc::create([scene] { scene->unlockUpdate(); }));
    jewel->dropPath.clear();
}

// The list startPendingFalls builds a long fall in (see FallAlong), copied into its sequence.
std::vector<FiniteTimeAction*> spareSteps;

// A piece's fall along its path in one action. A cascade sets a piece falling on nearly
// every step, so this does what appendFall's sequence does (per cell of the path a call
// that refills the board and an eased move there; then the landing sound unless quiet, the
// end-of-step call and the busy count given back) in one object stepped once a frame, with
// the sequence's arithmetic step for step: every frame's position, and the frame and order
// of every call, are the chain's.
class FallAlong : public ActionInterval {
public:
    // Longer paths (rare: a long slide) take the chain.
    static constexpr size_t kMaxLegs = 8;
    static constexpr float kRate = 1.5f;

    static FallAlong* create(GameScene* scene, Jewel* jewel, bool quiet) {
        return createAutoreleased<FallAlong>(scene, jewel, quiet);
    }
    bool init(GameScene* scene, Jewel* jewel, bool quiet) {
        scene_ = scene;
        jewel_ = jewel;
        quiet_ = quiet;
        // The sequence's part ends, summed in its order (a call lasts 0 s).
        float end = 0;
        Vec2 p = jewel->getPosition();
        for (Vec2 q : jewel->dropPath) {
            const float d = 0.17f + 0.07f * p.distance(q) / GameScene::CELL;
            end += actiontime::nonNegative(d);
            legs_[legCount_++] = Leg{q, end};
            p = q;
        }
        parts_ = 2 * legCount_ + (quiet ? 2 : 3);
        return initWithDuration(end);
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        current_ = 0;
        running_ = false;
    }
    void update(float t) override {
        using namespace actiontime;
        const float now = secondsAt(t, duration_);
        // The usual frame: the move under way goes on.
        if (running_ && !reached(now, runEnd_)) {
            const float u = partProgress(now, runBegin_, runEnd_ - runBegin_);
            if (current_ % 2 == 1 && current_ < 2 * legCount_) move(legs_[current_ / 2].to, u);
            else runPart(current_, u);
            return;
        }
        while (current_ < parts_) {
            if (!running_) {
                if (current_ % 2 == 1 && current_ < 2 * legCount_) from_ = target_->getPosition();
                running_ = true;
                runBegin_ = current_ ? partEnd(current_ - 1) : 0;
                runEnd_ = partEnd(current_);
            }
            const float begin = runBegin_, end = runEnd_;
            const bool ends = reached(now, end);
            runPart(current_, ends ? 1 : partProgress(now, begin, end - begin));
            if (!target_ || !ends) return;  // stopped from inside, or the move goes on
            running_ = false;
            ++current_;
        }
    }

private:
    // The eased move's curve, EaseIn's own at this rate (the same float as std::pow).
    static float eased(float u) { return engine::easing::powOneAndAHalf(u); }
    static_assert(kRate == 1.5f);

    struct Leg {
        Vec2 to;
        float end = 0;  // seconds from the start
    };
    // Parts 2i and 2i + 1 are leg i's call and move; the calls at the end follow.
    float partEnd(size_t part) const {
        if (part < 2 * legCount_) return part % 2 ? legs_[part / 2].end : part ? legs_[part / 2 - 1].end : 0;
        return legs_[legCount_ - 1].end;
    }
    // The eased move: its ends pinned, then a "to" move's blend, which lands exactly.
    [[gnu::always_inline]] void move(Vec2 to, float u) {
        const float e = u <= 0 ? 0 : u >= 1 ? 1 : FloatMemo<eased>::of(u);
        target_->setPosition(e == 1 ? to : from_ + (to - from_) * e);
    }
    void runPart(size_t part, float u) {
        if (part < 2 * legCount_) {
            if (part % 2 == 0) return scene_->jewelMoveStart(jewel_);
            return move(legs_[part / 2].to, u);
        }
        size_t tail = part - 2 * legCount_;
        if (quiet_) ++tail;
        if (tail == 0) scene_->playDropSound();
        else if (tail == 1) scene_->moveJewelEndStep(jewel_);
        else scene_->unlockUpdate();
    }

    GameScene* scene_ = nullptr;
    Jewel* jewel_ = nullptr;
    bool quiet_ = false;
    Leg legs_[kMaxLegs];
    size_t legCount_ = 0, parts_ = 0, current_ = 0;
    bool running_ = false;
    float runBegin_ = 0, runEnd_ = 0;
    Vec2 from_;
};

}  // namespace

std::vector<FiniteTimeAction*> GameScene::getMoveJewel(Jewel* jewel, bool quiet) {
    std::vector<FiniteTimeAction*> steps;
    appendFall(this, jewel, quiet, steps);
    return steps;
}

void GameScene::pushJewel() {
    sortJewel();
    startPendingFalls();
}

void GameScene::refillAndPush() {
    // Both the refill and both gravity passes start from a playable empty slot, so one scan
    // finding none stands for the three (the refill fills no slot it did not find).
    if (const unsigned columns = board.emptySlotColumns()) {
        sortColumns(fillEntries(columns));
    }
    startPendingFalls();
}

void GameScene::startPendingFalls() {
    // Only a piece holding a path is set moving below; most calls (every step of every
    // fall) come when none does.
    if (DropPath::pending() == 0) return;
    for (int r = ROWS - 1; r >= 0; --r) {
        bool quiet = false;
        for (int c = COLS - 1; c >= 0; --c) {
            Jewel* j = board.jewelGrid[c][r];
            // A piece without a path is at rest or already under way: nothing new to animate.
            if (!j || j->dropPath.empty()) continue;
            if (!getMapJewel(c, r) || j->isMarked() || j->getPosition() == getPosition(c, r)) continue;
            if (j->dropPath.size() <= FallAlong::kMaxLegs) {
                // As appendFall: the busy count is taken before the fall is made.
                setLockUpdate();
                Action* fall = FallAlong::create(this, j, quiet);
                j->dropPath.clear();
                fall->setTag(TAG_MOVE_ACTION);
                j->runAction(fall);
                quiet = true;
                continue;
            }
            // Taken out while in use, so a call from inside the loop gets a list of its own.
            std::vector<FiniteTimeAction*> steps = std::move(spareSteps);
            steps.clear();
            appendFall(this, j, quiet, steps);
            if (!steps.empty()) {
                Action* fall = Sequence::create(steps);
                fall->setTag(TAG_MOVE_ACTION);
                j->runAction(fall);
                quiet = true;
            }
            steps.clear();
            spareSteps = std::move(steps);
        }
    }
}

void GameScene::jewelMoveStart(Node*) { refillAndPush(); }

void GameScene::moveJewelEndStep(Node* node) {
    static_cast<Jewel*>(node)->movedLastStep = true;
    refillAndPush();
}

void GameScene::playDropSound() { MusicManager::sharedEngine()->playEffect("drop.mp3"); }

void GameScene::reshuffle() {
    cycle.idleSeconds = 0;
    for (int c = 0; c < COLS; ++c)
        for (int r = ROWS - 1; r >= 0; --r) {
            Jewel* j = board.jewelGrid[c][r];
            if (!getMapJewel(c, r) || !j || j->kind == Jewel::KIND_ROCK) continue;
            j->runAction(Sequence::create({ScaleTo::create(1.0f, 0),
                                           CallFunc::create([this, j] { reCreateJewel(j); })}));
            j->runAction(RotateBy::create(1.0f, 180));
        }
    setLockUpdate();
    runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([this] { unlockUpdate(); })}));
}

void GameScene::reCreateJewel(Node* node) {
    auto* old = static_cast<Jewel*>(node);
    log("recreate jewel %d", styleValue(old->style));
    if (old->style != PieceStyle::Plain) {
        old->letter.reset();
        // The spin-out ends in this same frame but may not have taken its last step yet:
        // starting the second half-turn from a rotation a frame short would leave the
        // piece tilted for good, so it starts from the half-turn the spin-out ends on.
        old->setRotation(std::round(old->getRotation() / 180.0f) * 180.0f);
        old->runAction(ScaleTo::create(1.0f, 1));
        old->runAction(RotateBy::create(1.0f, 180));
        return;
    }
    if (getJewel(old->col, old->row) != old) return;  // the piece left its cell meanwhile
    Jewel* j = addJewel(old->col, old->row, -1, PieceStyle::Plain, 0);
    if (!j) return;
    if (old->letter) {
        j->letter = old->letter;
        j->letterIndex = old->letterIndex;
        if (LabelTTF* label = LabelTTF::create(*j->letter, "qua.ttf", 45)) {
            label->setPosition(Vec2(37, 37));
            label->enableStroke(Color3B{0, 0, 0}, 1.5f);
            j->addChild(label, 1, Jewel::TAG_LETTER);
        }
    }
    old->removeFromParent();
    j->setScale(0);
    j->setRotation(180);
    j->runAction(ScaleTo::create(1.0f, 1));
    j->runAction(RotateBy::create(1.0f, -180));
}
