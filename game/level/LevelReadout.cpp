/*
 * Answers questions about a running level by reading the scene's records at the moment of each
 * call. Nothing is cached, so answers can differ from one frame to the next. Many methods simply
 * forward to the scene or one of its records; the others copy values into small structs, or return
 * nullopt when the level lacks the thing asked for. The scene is held by reference and has to
 * outlive the readout, and returned pointers and references are no longer-lived than what they
 * point into.
 */
#include "game/level/LevelReadout.h"

#include "engine/scene/Scene.h"
#include "game/app/LoadingLayer.h"
#include "game/board/GameScene.h"
#include "engine/io/UserDefault.h"
#include "engine/ui/MenuItemImage.h"
#include "game/app/StoredKeys.h"
#include "game/level/Boom.h"
#include "game/level/Boss.h"
#include "game/level/ItemBoard.h"
#include "game/level/SequenBoard.h"

int LevelReadout::levelIndex() const { return scene_.levelIndex(); }
const std::string& LevelReadout::gameType() const { return scene_.gameType(); }
int LevelReadout::gameStatus() const { return static_cast<int>(scene_.status.gameStatus); }
int LevelReadout::limitLeft() const { return scene_.status.limitLeft; }
int LevelReadout::score() const { return scene_.status.score; }
int LevelReadout::comboCount() const { return scene_.status.comboCount; }
int LevelReadout::lockCount() const { return scene_.cycle.lockCount; }

// The values are matched to the fields of Counters by position. All six are ints, so a changed
// order in either place would still compile and silently mix up the counters.
LevelReadout::Counters LevelReadout::counters() const {
    const LevelStatus& s = scene_.status;
    return Counters{s.jellyLeft, s.monsterLeft, s.bossLeft, s.balloonLeft, s.rockLeft, s.lettersLeft};
}

// Copies the numbers of each goal, so the list is a snapshot that does not follow later changes to
// the counts.
std::vector<LevelReadout::Goal> LevelReadout::goals() const {
    std::vector<Goal> out;
    for (const auto& g : scene_.goals()) out.push_back(Goal{g->type, g->count, g->effect});
    return out;
}

// The boss list holds bosses and monsters together. Entries of another type are skipped, and so
// are monsters without a cell, since the position is read from the cell.
std::vector<LevelReadout::Monster> LevelReadout::monsters() const {
    std::vector<Monster> out;
    for (const Boss* m : scene_.board.bossList) {
        if (m->bossType != Boss::TYPE_MONSTER || !m->cellRef) continue;
        out.push_back(Monster{m->cellRef->x, m->cellRef->y, m->colourKind});
    }
    return out;
}

// Both health values come from the same entry, and the search stops at the first boss, so a second
// one in the list would not be reported.
std::optional<LevelReadout::BossState> LevelReadout::boss() const {
    for (const Boss* b : scene_.board.bossList)
        if (b && b->bossType == Boss::TYPE_BOSS) return BossState{b->health, b->shownHealth};
    return std::nullopt;
}

// The code is copied into a vector of its own, so the result stays usable after the bomb node is
// gone.
std::optional<LevelReadout::BombState> LevelReadout::bomb() const {
    const Boom* b = scene_.board.boom;
    if (!b) return std::nullopt;
    return BombState{std::vector<int>(b->code.begin(), b->code.end()), b->solvedCount};
}

// Before the strip has shown its first sequence, the current list is empty while remaining already
// counts the queue. Once a completed sequence has been popped, current still holds its kinds until
// the next is shown, but remaining no longer counts it.
std::optional<LevelReadout::SequenceState> LevelReadout::sequence() const {
    const SequenBoard* s = scene_.board.sequenBoard;
    if (!s) return std::nullopt;
    SequenceState out;
    if (s->current) out.current = s->current->kinds;
    out.progress = s->progress;
    out.remaining = s->remaining();
    return out;
}

const std::string& LevelReadout::word() const {
    // The method returns a reference, so the empty answer needs an object that outlives the call;
    // a local string would leave the reference dangling.
    static const std::string none;
    return scene_.gameData ? scene_.gameData->word : none;
}

int LevelReadout::tutorialStep() const { return scene_.intro.tutorialStep; }

// Stars are numbered from 1 but stored from 0: star 3 reads starScores[2]. Star 0, star 4 or a
// level without its record gives 0.
int LevelReadout::starScore(int star) const {
    if (!scene_.gameData || star < 1 || star > 3) return 0;
    return scene_.gameData->starScores[static_cast<size_t>(star - 1)];
}

// Copies the fields out of the node, so the result can be kept after the piece is collected. The
// style enum becomes its plain number.
std::optional<LevelReadout::Piece> LevelReadout::piece(int c, int r) const {
    const Jewel* j = pieceNode(c, r);
    if (!j) return std::nullopt;
    Piece p;
    p.kind = j->kind;
    p.style = static_cast<int>(j->style);
    p.rockLevel = j->rockLevel;
    p.letter = j->letter;
    return p;
}

const Jewel* LevelReadout::pieceNode(int c, int r) const { return scene_.board.pieceAt(c, r); }
bool LevelReadout::isJewel(int c, int r) const { return scene_.isJewel(c, r); }
bool LevelReadout::isSwappable(int c, int r) const { return scene_.isJewelControler(c, r); }
bool LevelReadout::isMatchable(int c, int r) const { return scene_.isJewelCanCollect(c, r); }

bool LevelReadout::tutorialOnly() const { return !scene_.intro.tutorialJewels.empty(); }

// The pair is held by weak references, so a piece that has gone yields null and is passed over.
// The match uses the piece's present column and row, which means the answer follows the pieces
// when they change cells.
bool LevelReadout::inTutorialPair(int c, int r) const {
    for (const auto& w : scene_.intro.tutorialJewels)
        if (const Jewel* p = w.get(); p && p->col == c && p->row == r) return true;
    return false;
}

// A piece with a tile in its cell reports the node's own position, which can differ from the
// cell's while it moves; otherwise the cell's position is used. Both are local to the board layer
// and need converting. Without that layer the cell position is returned unconverted.
engine::Vec2 LevelReadout::cellInWorld(int c, int r) const {
    const engine::Layer* layer = scene_.board.boardLayer;
    if (!layer) return GameScene::getPosition(c, r);
    const Jewel* j = scene_.getJewel(c, r);
    engine::Vec2 local = (j && scene_.getMapJewel(c, r)) ? j->getPosition() : GameScene::getPosition(c, r);
    return layer->convertToWorldSpace(local);
}

bool LevelReadout::hasLayer(const std::string& name) const { return scene_.board.layerByName(name) != nullptr; }

int LevelReadout::tileAt(const std::string& name, int c, int r) const {
    return BoardModel::gidAt(scene_.board.layerByName(name), c, r);
}

const MapProperty* LevelReadout::propertyOfGID(int gid) const { return scene_.propertyOfGID(gid); }

bool LevelReadout::isLevelBuilt() const { return scene_.isLevelBuilt(); }

// The cast gives null when there is no loading layer, which counts as not loaded. Requiring a
// total above 0 keeps a list not yet filled, 0 of 0, from passing as complete; 12 of 12 passes.
bool LevelReadout::picturesLoaded() const {
    auto* loading = dynamic_cast<const LoadingLayer*>(scene_.getChildByTag(GameScene::TAG_LOADING));
    return loading && loading->totalCount > 0 && loading->loadedCount == loading->totalCount;
}

bool LevelReadout::isMissionOpen() const { return scene_.isMissionOpen(); }
bool LevelReadout::isBoardFrozen() const { return scene_.isBoardFrozen(); }
bool LevelReadout::isSettled() const { return scene_.isSettled(); }
bool LevelReadout::hasPush() const { return scene_.hasPush(); }
bool LevelReadout::hasCollectAllJewel() const { return scene_.hasCollectAllJewel(); }
bool LevelReadout::boardMoving() const { return scene_.cycle.boardMoving; }

// The weak reference yields null once the popup is gone, and a popup that still exists counts only
// while its showing flag is set.
bool LevelReadout::popupShowing() const {
    const GamePopup* p = scene_.hud.resultPopup.get();
    return p && p->showing;
}

bool LevelReadout::tutorialPageShowing() const { return scene_.intro.helpShowing; }
int64_t LevelReadout::lastSwapTime() const { return scene_.cycle.lastSwapTime; }
double LevelReadout::swapReadyIn() const { return scene_.swapReadyIn(); }

LevelReadout::Items LevelReadout::items() const {
    if (const ItemBoard* bar = scene_.hud.itemBoard) return Items{bar->hammerCount, bar->extraCount};
    return storedItems();
}

// Uses the same keys and default as ItemBoard::init(), so the numbers agree with what a newly
// built bar would load. The hammer comes first, as in Items.
LevelReadout::Items LevelReadout::storedItems() {
    auto* store = engine::UserDefault::getInstance();
    return Items{store->getIntegerForKey(keys::ITEM_HAMMER, keys::DEFAULT_ITEM),
                 store->getIntegerForKey(keys::ITEM_ADD_MOVE, keys::DEFAULT_ITEM)};
}

bool LevelReadout::hammerArmed() const { return scene_.cycle.hammerArmed; }

// The middle is given in the button's own space, (45, 40) for a button of 90 by 80, and the button
// converts it, so its parents' positions are taken into account. A missing bar and a missing
// button both give nullopt.
std::optional<engine::Vec2> LevelReadout::itemButtonInWorld(bool hammer) const {
    const ItemBoard* bar = scene_.hud.itemBoard;
    const engine::Node* button = bar ? (hammer ? bar->hammerButton : bar->extraButton) : nullptr;
    if (!button) return std::nullopt;
    engine::Size size = button->getContentSize();
    return button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}
