// The scripted tutorials: the thirteen guided swaps of level 1 (each page dims the board,
// raises the pieces it talks about and lets only its pair be swapped), the closing goal page,
// and the single goal pages of levels 2 and 7.
//
// Watch out:
// - The script presumes level 1's shipped board: the refill colours of the preparation and
//   the edits below only make the raised lines on that board (the level checker replays
//   them).
// - A page's cell that holds no piece is skipped: it is neither in the pair nor raised, and
//   the arrow is drawn only for a whole pair.
// - The swap code ends a page (clears the pair, removes the overlay and the arrow, gives
//   every piece its touch back, moves the step on); nextHint prepares the next page once
//   the board is still.
#include <array>
#include <utility>
#include <vector>

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/VisibleRect.h"
#include "engine/text/LabelTTF.h"
#include "game/app/GamePopup.h"
#include "game/app/Globals.h"
#include "game/board/GameScene.h"
#include "game/level/GameEvents.h"
#include "game/level/Target.h"

using namespace engine;

namespace {

using Cell = std::pair<int, int>;

// Steps 0 to 12 are the thirteen swaps and index kPages directly; step 13 is the closing goal page
// and has no entry there.
constexpr int LAST_SWAP_PAGE = 12, GOAL_PAGE = 13;
const char* const kTouchToContinue = "Touch to continue!";

// first and second are the swap pair as column and row. Only the cells in raised are lifted above
// the dimmed overlay, so the pair must be listed there as well, or it would stay dark.
struct Page {
    Cell first, second;
    std::vector<Cell> raised;
};

const std::array<Page, LAST_SWAP_PAGE + 1> kPages = {{
    {{4, 4}, {4, 5}, {{4, 4}, {3, 5}, {5, 5}, {4, 5}}},
    {{3, 5}, {3, 6}, {{3, 5}, {3, 6}, {2, 5}, {4, 5}, {5, 5}}},
    {{3, 5}, {3, 6}, {{3, 5}, {3, 6}, {3, 7}, {3, 8}}},
    {{5, 5}, {4, 5}, {{5, 3}, {5, 4}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}},
    {{5, 5}, {5, 6}, {{5, 5}, {5, 6}, {5, 7}, {5, 8}}},
    {{6, 7}, {6, 6}, {{6, 6}, {8, 7}, {7, 7}, {6, 7}, {5, 7}, {4, 7}}},
    {{6, 7}, {7, 7}, {{6, 7}, {7, 7}}},
    {{6, 8}, {5, 8}, {{6, 8}, {5, 8}}},
    {{4, 4}, {4, 5}, {{4, 4}, {4, 5}}},
    {{4, 6}, {4, 7}, {{4, 6}, {4, 7}}},
    {{3, 8}, {4, 8}, {{3, 8}, {4, 8}}},
    {{3, 8}, {4, 8}, {{3, 8}, {4, 8}}},
    {{3, 8}, {4, 8}, {{3, 8}, {4, 8}}},
}};

// What the board gets before a page: a new piece of a kind (style 0), or a style.
struct Edit {
    int step;
    Cell cell;
    int kind;   // > 0: the piece is replaced by one of this kind
    int style;  // > 0: the piece becomes this special
};

// All rows of a step are applied, in this order. Each row sets either a kind or a style; if both
// were set, the kind would win and the style would be ignored.
const Edit kEdits[] = {
    {1, {5, 5}, 4, 0},   {2, {3, 7}, 4, 0},   {2, {3, 8}, 4, 0},   {5, {8, 7}, 2, 0},
    {7, {6, 8}, 0, 60},  {7, {5, 8}, 0, 50},  {8, {4, 4}, 0, 60},  {8, {4, 5}, 0, 70},
    {9, {4, 6}, 0, 60},  {9, {4, 7}, 0, 80},  {10, {3, 8}, 0, 70}, {10, {4, 8}, 0, 70},
    {11, {3, 8}, 0, 70}, {11, {4, 8}, 0, 80}, {12, {3, 8}, 0, 80}, {12, {4, 8}, 0, 80},
};

Action* blinkForever() { return RepeatForever::create(Sequence::create({FadeIn::create(1), FadeOut::create(1)})); }

// The second move takes back the first, so the node swings around its place and doesn't drift.
Action* nudgeForever(Vec2 by) {
    return RepeatForever::create(Sequence::create({MoveBy::create(0.5f, by), MoveBy::create(0.5f, -by)}));
}

}  // namespace

// Prepares the next page of level 1 and returns true only if it did. update then drops its stored
// answers, because pieces may have been added, replaced or restyled.
bool GameScene::nextHint() {
    if (currentLevelIndex != 1 || !board.boardLayer) return false;
    // A page must not start while pieces are still moving or matching, or while the last page's
    // overlay is up.
    if (hasPush() || hasCollectAllJewel() || board.boardLayer->getChildByTag(GameScene::TAG_TUTORIAL_OVERLAY)) return false;
    if (intro.tutorialStep > GOAL_PAGE || !intro.tutorialPending) return false;
    // The flag is cleared at once, so this page is prepared only one time, and the lock keeps the
    // board update out during the short delay before the page appears.
    intro.tutorialPending = false;
    setLockUpdate();
    if (intro.tutorialStep <= LAST_SWAP_PAGE) {
        int kind = 1;
        for (int c = 0; c < COLS; ++c)
            for (int r = 0; r < ROWS; ++r) {
                // Up to step 6, empty cells in columns 2 to 7 and rows 2 to 8 are filled, column
                // by column, with the kinds 1, 2, 3, 4, 5, 1 and so on. The fixed order gives the
                // same board each time, which the later pages depend on.
                if (intro.tutorialStep <= 6 && c >= 2 && c <= 7 && r >= 2 && r <= 8 && isEmptySlotJewel(c, r)) {
                    if (Jewel* j = addJewel(c, r, kind, PieceStyle::Plain, 0)) setTileIDJewel(j->kind, Vec2(c, r));
                    kind = kind % 5 + 1;
                }
                // Every piece goes back to height 20, below the overlay at 30, which undoes the
                // lift to 31 from the page before.
                if (Jewel* j = getMapJewel(c, r) ? board.jewelGrid[c][r] : nullptr) board.boardLayer->reorderChild(j, 20);
            }
        for (const Edit& e : kEdits) {
            if (e.step != intro.tutorialStep) continue;
            auto [c, r] = e.cell;
            Jewel* old = getMapJewel(c, r) ? board.jewelGrid[c][r] : nullptr;
            // An edit only changes a piece that is there; an empty cell stays empty.
            if (!old) continue;
            if (e.kind > 0) {
                // The old piece leaves the layer and its grid slot is emptied before the new one
                // is added, so the cell never has two pieces. old must not be used after this.
                old->removeFromParent();
                setJewel(c, r, nullptr);
                if (Jewel* j = addJewel(c, r, e.kind, PieceStyle::Plain, 0)) setTileIDJewel(j->kind, Vec2(c, r));
            } else {
                setEffectJewel(old, toStyle(e.style));
            }
        }
    }
    // The page is put up before the lock is released, so the board update can't run between the
    // edits and the overlay.
    runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([this] {
                                    showHelpMission();
                                    unlockUpdate();
                                })}));
    return true;
}

void GameScene::showHelpMission() {
    if (!board.boardLayer) return;
    // Levels 2 and 7 have a single page, shown only at step 0; any later step does nothing.
    if (currentLevelIndex == 2 || currentLevelIndex == 7) {
        if (intro.tutorialStep == 0) showGoalPage();
        return;
    }
    if (currentLevelIndex != 1) return;
    if (intro.tutorialStep >= GOAL_PAGE) {
        showGoalPage();
        return;
    }
    // Steps from 13 up were handled above, so with this test the index into kPages stays within 0
    // to 12.
    if (intro.tutorialStep < 0) return;
    const Page& page = kPages[static_cast<size_t>(intro.tutorialStep)];
    const float s = boardScale();
    Size win = Director::getInstance()->getWinSize();
    // The overlay is a child of the scaled board layer, so its size is divided by that scale: 640
    // wide at a scale of 0.8 becomes 800, which is drawn as 640 again.
    LayerColor* overlay = LayerColor::create(Color4B{0, 0, 0, 130}, win.width / s, win.height / s);
    // The layer does not start at the screen's corner, so the corner is converted into the layer's
    // own coordinates.
    overlay->setPosition(board.boardLayer->convertToNodeSpace(Vec2(0, 0)));
    board.boardLayer->addChild(overlay, 30, GameScene::TAG_TUTORIAL_OVERLAY);
    if (intro.tutorialStep == 0) {
        if (LabelTTF* text = LabelTTF::create("Swap monster", "qua.ttf", 35)) {
            text->setPosition(Vec2(280, board.boardLayer->getPositionY() / s - 261));
            overlay->addChild(text);
        }
    }
    auto pieceAt = [this](Cell cell) { return getMapJewel(cell.first, cell.second) ? board.jewelGrid[cell.first][cell.second] : nullptr; };
    intro.tutorialJewels.clear();
    std::vector<Jewel*> pair;
    // The pair is kept twice: tutorialJewels outlives this call as the record of the page's swap,
    // while the local list serves the arrow and the touch loop below.
    for (Cell cell : {page.first, page.second})
        if (Jewel* j = pieceAt(cell)) {
            intro.tutorialJewels.emplace_back(j);
            pair.push_back(j);
        }
    for (Cell cell : page.raised)
        if (Jewel* j = pieceAt(cell)) board.boardLayer->reorderChild(j, 31);
    if (pair.size() == 2) {
        Sprite* arrow = Sprite::create("arrow.png");
        if (!arrow) arrow = Sprite::create();
        arrow->setPosition((pair[0]->getPosition() + pair[1]->getPosition()) * 0.5f);
        // The picture is used as it is for two pieces in the same column and turned a quarter for
        // a pair in the same row.
        if (pair[0]->col != pair[1]->col) arrow->setRotation(90);
        // The arrow stays invisible for a second and then fades in, while the pulsing already runs
        // as a separate action.
        arrow->setOpacity(0);
        board.boardLayer->addChild(arrow, 31, GameScene::TAG_TUTORIAL_ARROW);
        arrow->runAction(Sequence::create({DelayTime::create(1.0f), FadeIn::create(0.2f)}));
        arrow->runAction(RepeatForever::create(Sequence::create({ScaleTo::create(0.2f, 1.5f), ScaleTo::create(0.1f, 1.2f),
                                                                 ScaleTo::create(0.1f, 1.5f), ScaleTo::create(0.2f, 1.0f),
                                                                 DelayTime::create(1.0f)})));
    }
    // Each piece outside the pair loses its touch, so the other raised pieces are there to be seen
    // and can't be dragged.
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r) {
            Jewel* j = board.jewelGrid[c][r];
            if (!j || !getMapJewel(c, r)) continue;
            if (!hasContaint(c, r, pair)) j->unregisterTouch();
        }
    GameEvents::report("popup", "tutorial");
}

// Builds the goal page as a popup the size of the screen, lends it the goal widgets from the top
// panel and waits for a touch, which calls endHelpMission. What is raised or moved here has to be
// put back there.
void GameScene::showGoalPage() {
    const float s = boardScale();
    Size win = Director::getInstance()->getWinSize();
    GamePopup* popup = GamePopup::create();
    popup->removeAllChildren();
    popup->changeWidthAndHeight(win.width / s, win.height / s);
    popup->setPosition(board.boardLayer->convertToNodeSpace(Vec2(0, 0)));
    board.boardLayer->addChild(popup, 30);
    hud.resultPopup = popup;
    const float top = VisibleRect::top().y;
    Sprite* arrow = Sprite::create("arrow_hint.png");
    if (!arrow) arrow = Sprite::create();
    LabelTTF* text = nullptr;
    // Up until the touch: what tells a reader (and the items) that a page waits.
    intro.helpShowing = true;
    // Level 1 points at its target, so the pieces of kind 1 are lifted to 31, above the popup at
    // 30; endHelpMission lowers them to 20 again.
    if (currentLevelIndex == 1) {
        for (int c = 0; c < COLS; ++c)
            for (int r = 0; r < ROWS; ++r)
                if (Jewel* j = getMapJewel(c, r) ? board.jewelGrid[c][r] : nullptr; j && j->kind == 1)
                    board.boardLayer->reorderChild(j, 31);
        arrow->setPosition(Vec2(231 / s, (top - 95) / s));
        arrow->setRotation(45);
        arrow->runAction(nudgeForever(Vec2(10, 10)));
        text = LabelTTF::create("Clear target", "qua.ttf", 35);
        if (text) text->setPosition(Vec2(208 / s, (top - 153) / s));
    } else {
        intro.tutorialJewels.clear();
        const float v = win.height, w = win.width, L = VisibleRect::left().x;
        // v - B is simply the board layer's y divided by the scale, so level 7's arrow and text
        // hang 157 and 257 below that height, while level 2's are measured from the window's top.
        const float B = v - board.boardLayer->getPositionY() / s;
        arrow->setRotation(330);
        arrow->runAction(nudgeForever(Vec2(10, -10)));
        if (currentLevelIndex == 2) {
            arrow->setPosition(Vec2(w / 2 + L, v - 77 - 10));
            text = LabelTTF::create("Collect all chocolate", "qua.ttf", 35);
            if (text) text->setPosition(Vec2(w / 2 + L, v - arrow->getContentSize().height - 77));
        } else {
            arrow->setPosition(Vec2(w / 2 + L, v - B - 77 - 80));
            text = LabelTTF::create("Don't let the bubbles touch \n these monsters", "qua.ttf", 35);
            if (text) text->setPosition(Vec2(w / 2 + L, v - B - 77 - 180));
        }
    }
    popup->addChild(arrow);
    if (text) popup->addChild(text);
    popup->touchTarget = this;
    popup->touchCallback = [this] { endHelpMission(); };
    if (LabelTTF* touch = LabelTTF::create(kTouchToContinue, "qua.ttf", 25)) {
        touch->setPosition(Vec2(popup->getContentSize().width / 2, 40));
        touch->runAction(blinkForever());
        popup->addChild(touch);
    }
    // The board layer rises above its siblings, and the popup inside it rises with it;
    // endHelpMission sets it back to 20.
    if (Node* parent = board.boardLayer->getParent()) parent->reorderChild(board.boardLayer, 31);
    for (const auto& t : hud.targets) {
        // The screen position must be read before the widget is detached, because the conversion
        // needs its parent. Dividing by the scale fits it to the popup, whose corner is the
        // screen's: (400, 800) at 0.8 becomes (500, 1000), so the widget stays where it was seen.
        Vec2 screen = t->getParent() ? t->getParent()->convertToWorldSpace(t->getPosition()) : t->getPosition();
        if (currentLevelIndex == 7) log("OLd Pos = %f %f", static_cast<double>(screen.x), static_cast<double>(screen.y));
        if (t->getParent()) t->removeFromParentAndCleanup(false);
        t->setPosition(screen / s);
        popup->addChild(t.get(), 1);
    }
    GameEvents::report("popup", "tutorial");
}

// Ends the goal page on a touch by undoing showGoalPage: heights, widgets, popup, and last the
// update lock. Without a popup it does nothing, so a second call has no effect.
void GameScene::endHelpMission() {
    GamePopup* popup = hud.resultPopup.get();
    if (!popup || !board.boardLayer) return;
    intro.helpShowing = false;
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r)
            if (Jewel* j = getMapJewel(c, r) ? board.jewelGrid[c][r] : nullptr; j && j->kind == 1) board.boardLayer->reorderChild(j, 20);
    if (Node* parent = board.boardLayer->getParent()) parent->reorderChild(board.boardLayer, 20);
    for (size_t i = 0; i < hud.targets.size(); ++i) {
        Target* t = hud.targets[i].get();
        if (t->getParent()) t->removeFromParentAndCleanup(false);
        // These are the same slots that initTopTarget uses, so the spacing must be changed in both
        // places. The widgets are moved before the popup goes, so they don't go with it.
        t->setPosition(Vec2(static_cast<float>(i) * (t->getContentSize().width + 5) + 95, 70));
        if (hud.topPanel) hud.topPanel->addChild(t, 10, 10);
    }
    // The scene's reference is dropped while the parent still holds the popup, so the plain
    // pointer stays valid for the removal. It must not be used after that.
    hud.resultPopup.reset();
    popup->removeFromParent();
    unlockUpdate();
}
