// Goals, the limit and the level status: the goal widgets, the countdown and its warning
// banners, the per-frame update that drives the whole board cycle, the win and loss tests
// and the star meter.
//
// Watch out: the per-frame update runs only while the board busy counter is 0, so its
// timers measure idle board time; its steps run in a fixed order and the status test runs
// only when nothing waits to be collected and nothing moves.
#include <cstdio>
#include <optional>

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionProgress.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/fx/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/VisibleRect.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "game/app/Globals.h"
#include "game/app/MusicManager.h"
#include "game/board/GameScene.h"
#include "game/board/SheetPictures.h"
#include "game/level/Boom.h"
#include "game/level/Boss.h"
#include "game/level/SequenBoard.h"
#include "game/level/GameEvents.h"
#include "game/level/Target.h"
#include "game/map/Progress.h"

using namespace engine;

bool GameScene::isGameCountMove(std::string type) { return countsMoves(parseGameType(type)); }

bool GameScene::isGameCountTime(std::string type) { return countsTime(parseGameType(type)); }

// The widget is given the address of the counter, not its value. The counter must therefore
// outlive the widget, and actionTarget finds the widget again by that same address.
Target* GameScene::createTarget(Texture2D* texture, int* counter) {
    Sprite* icon = texture ? Sprite::createWithTexture(texture) : Sprite::create();
    return Target::create(icon, counter);
}

Target* GameScene::createTarget(const std::string& tileName, int* counter) {
    return Target::create(createMapSprite(getTileID(tileName)), counter);
}

// Builds the widgets only for goals that count something down. Sequence, letter and bomb levels
// get none here; initTopTarget draws their pictures directly.
void GameScene::initTarget() {
    const GameType type = gameData->type;
    // Widgets that could not be created are dropped here, so the loops over hud.targets need no
    // null test.
    auto add = [this](Target* t) {
        if (t) hud.targets.emplace_back(t);
    };
    if (type == GameType::ClearMonster) add(createTarget("monster", &status.monsterLeft));
    else if (type == GameType::ClearJelly) add(createTarget("jelly", &status.jellyLeft));
    else if (type == GameType::Mineral) add(createTarget("rock", &status.rockLeft));
    else if (type == GameType::ClearJewel) {
        // Each goal's own count is watched, so the goal objects must stay alive as long as these
        // widgets do.
        for (const auto& goal : gameData->jewelGoals) add(createTarget(getJewelCollectImage(goal.get()), &goal->count));
    } else if (type == GameType::ClearBoss) {
        // The boss counts as a single unit; goalMet sets it to 0 once his health is used up.
        status.bossLeft = 1;
        add(createTarget("boss", &status.bossLeft));
    } else if (type == GameType::ClearBalloon) {
        add(Target::create(Sprite::create("balloon.png"), &status.balloonLeft));
    }
    createHintPopup();
}

// Rebuilds the goal row from scratch, so it can be called again at any time. The widgets
// themselves are reused, as hud.targets keeps them alive while they are detached.
void GameScene::initTopTarget() {
    if (!hud.topPanel) return;
    // Every goal picture goes, not only the first: a sequence level redraws its next
    // sequence here, which would otherwise pile up over the old pictures.
    while (hud.topPanel->getChildByTag(10)) hud.topPanel->removeChildByTag(10);
    for (size_t i = 0; i < hud.targets.size(); ++i) {
        Target* t = hud.targets[i].get();
        t->countLabel->setColor(Color3B{255, 255, 255});
        t->setScale(1.0f);
        // The loop above already detached the widgets on the panel, so one that still has a parent
        // sits in another node and must leave it before it can be added here. Passing false keeps
        // its actions.
        if (t->getParent()) t->removeFromParentAndCleanup(false);
        // Slots start at 95 and are one width plus 5 apart: widgets 75 wide stand at 95, 175 and
        // 255.
        t->setPosition(Vec2(static_cast<float>(i) * (t->getContentSize().width + 5) + 95, 70));
        hud.topPanel->addChild(t, 10, 10);
    }
    const GameType type = gameData->type;
    if (type == GameType::ClearSequen && board.sequenBoard && board.sequenBoard->current) {
        const std::vector<int>& kinds = board.sequenBoard->current->kinds;
        for (size_t i = 0; i < kinds.size(); ++i) {
            // The pictures are 115.5 apart, at 120, 235.5 and 351, and each arrow sits 60 to the
            // right of its picture, about halfway to the next one.
            float x = static_cast<float>(i) * 77 * 1.5f;
            Texture2D* tex = sheetTexture(SHEET_ACTIVE, kinds[i]);
            Sprite* s = tex ? Sprite::createWithTexture(tex) : Sprite::create();
            s->setScale(0.7f);
            s->setPosition(Vec2(x + 120, 85));
            hud.topPanel->addChild(s, 10, 10);
            // The last kind has nothing after it, so it gets no arrow.
            if (i + 1 == kinds.size()) break;
            Sprite* arrow = Sprite::create("arrow_hint.png");
            if (!arrow) continue;
            arrow->setRotation(90);
            arrow->setScale(0.7f);
            arrow->setPosition(Vec2(x + 180, 85));
            hud.topPanel->addChild(arrow, 10, 10);
        }
    } else if (type == GameType::ClearWord) {
        // clearWord works out the same positions to lay a yellow letter over a white one, so the
        // start, font size and gap here must match those there.
        float x = 150;
        for (const std::string& letter : gameData->letters) {
            LabelTTF* l = LabelTTF::create(letter, "qua.ttf", 30);
            l->setPosition(Vec2(x, 90));
            hud.topPanel->addChild(l, 10, 10);
            x += l->getContentSize().width + 2;
        }
    } else if (type == GameType::ClearBoom) {
        Sprite* s = createMapSprite(getTileID("boom"));
        s->setPosition(Vec2(120, 85));
        s->setScale(0.7f);
        hud.topPanel->addChild(s, 10, 10);
    }
}

// Finds the widget by the address of its counter and lowers that counter by one, not below 0.
// Because this happens inside the loop, a counter that no widget watches is left unchanged.
void GameScene::actionTarget(int* counter) {
    for (const auto& t : hud.targets) {
        if (t->counter != counter) continue;
        // A new pulse starts only when the last one has ended, so quick hits don't stack
        // animations; the counter still falls on every call.
        if (t->icon->numberOfRunningActions() == 0)
            t->icon->runAction(Repeat::create(
                Sequence::create({ScaleTo::create(0.2f, 1.0f), ScaleTo::create(0.2f, 0.6f)}), 2));
        if (*counter > 0) --*counter;
    }
}

static void showNumber(LabelAtlas* label, int value) {
    if (!label) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    label->setString(text);
}

// Called by update for each second of idle board time. Once the limit is used up or play has
// ended, it only stops the label's animation.
void GameScene::timeCount() {
    if (status.limitLeft < 1 || status.gameStatus != GameStatus::Playing) {
        if (hud.limitLabel) hud.limitLabel->stopAllActions();
        return;
    }
    --status.limitLeft;
    // The test comes after the decrement, so the warning sounds on the steps to 1 and to 0.
    if (status.limitLeft <= 1) MusicManager::sharedEngine()->playEffect("timewarning.mp3");
    showNumber(hud.limitLabel, status.limitLeft);
}

void GameScene::initProgressTime() {
    int limit = 0;
    if (isGameCountTime(gameData->type)) limit = gameData->timeLimit;
    else if (isGameCountMove(gameData->type)) limit = gameData->moveLimit;
    // The limit is only ever lowered here: with a limit of 30, a remaining 40 becomes 30 and a
    // remaining 20 stays. A type that counts neither time nor moves has a limit of 0.
    if (status.limitLeft > limit) status.limitLeft = limit;
    showNumber(hud.limitLabel, status.limitLeft);
}

void GameScene::settleBoard() {
    board.dropPiecesOffTiles();
    refillAndPush();
    unlockTouch();
}

// One idle frame of the board. It settles the pieces, tests for a win or loss if nothing is
// pending, prepares a tutorial page, then collects matches or, with nothing to collect, runs the
// effects and the hint timer.
void GameScene::update(float dt) {
    if (status.gameStatus == GameStatus::Finished || status.gameStatus == GameStatus::GameOverShown) return;
    for (const auto& t : hud.targets) t->update();
    // Despite its name this is true for every type that counts time, not only for the mineral
    // mode.
    const bool mineral = isGameCountTime(gameData->type);
    if (mineral && status.gameStatus == GameStatus::Playing) {
        tmpTimeCount += dt;
        if (tmpTimeCount > 1.0f) {
            // Subtracting keeps the fraction: 1.02 leaves 0.02, so the clock doesn't drift. One
            // frame gives at most one tick; after a frame of 3.5 s the remaining 2.5 is worked off
            // over the next frames.
            tmpTimeCount -= 1.0f;
            timeCount();
        }
    }
    settleBoard();
    // The two scans are the frame's main cost, so each answer is kept for as long as no code
    // that could change the board has run since; the same questions asked again get it.
    std::optional<bool> collect = hasCollectAllJewel();
    std::optional<bool> push;
    if (!*collect) push = hasPush();
    if (!*collect && !*push) {
        // On a still board, play tests for a win or loss, and any other status that gets this far
        // goes to updateGameStatus, which acts only during the bonus. Both answers are dropped
        // afterwards, as either path may have changed the board.
        if (status.gameStatus != GameStatus::Playing) {
            updateGameStatus(dt);
            collect.reset();
            push.reset();
        } else if (checkGameStatus()) {
            collect.reset();
            push.reset();
        }
    }
    // The steps above may have taken a lock themselves, for example to start an animation, so the
    // frame ends here in that case.
    if (cycle.lockCount > 0) return;
    if (status.gameStatus == GameStatus::Playing && nextHint()) {
        collect.reset();
        push.reset();
    }
    if (!collect) collect = hasCollectAllJewel();
    if (*collect) {
        // Matches are collected only when nothing is left to push. The return then keeps the
        // balloon, combo and hint steps out of this frame.
        if (!push) push = hasPush();
        if (!*push) {
            collectAllJewel();
            return;
        }
    }
    if (!push) push = hasPush();
    if (!*push && !cycle.turnDone && status.gameStatus == GameStatus::Playing) runEffectBalloon();
    if (status.gameStatus == GameStatus::Playing) addTextCombo();
    if (mineral && checkMineral() && status.rockLeft > 0) pushMineral();
    // The lock is tested again because the calls just above may have taken it; the idle time must
    // not grow while something is running.
    if (cycle.lockCount == 0 && status.gameStatus == GameStatus::Playing) hintTimer(dt);
}

void GameScene::hintTimer(float dt) {
    float c = cycle.idleSeconds;
    // hintCount is taken afresh from idleSeconds on each call, so setting idleSeconds back
    // elsewhere does not look like a second passing.
    hintCount = static_cast<int>(c);
    cycle.idleSeconds = c + dt;
    // Fires when a whole second is crossed: 0.98 + 0.03 = 1.01 goes from 0 to 1 and calls
    // countTimeHint once. While the hammer is armed the seconds still add up, but the call is left
    // out.
    if (static_cast<int>(cycle.idleSeconds) != hintCount) {
        hintCount = static_cast<int>(cycle.idleSeconds);
        if (!cycle.hammerArmed) countTimeHint();
    }
}

// This is not a pure test: the sequence case asks the strip to advance, and the boss case clears
// bossLeft. Call it only on a board that is at rest. A type not listed can't be won here.
bool GameScene::goalMet() {
    const GameType type = gameData->type;
    if (type == GameType::ClearBalloon) return status.balloonLeft < 1;
    // The call also shows "0" on the strip once the last sequence is done.
    if (type == GameType::ClearSequen) return board.sequenBoard && !board.sequenBoard->nextSequenJewels();
    if (type == GameType::ClearBoom) return board.boom && board.boom->solvedCount >= Boom::SLOTS;
    if (type == GameType::ClearWord) return status.lettersLeft < 1;
    if (type == GameType::ClearMonster) return status.monsterLeft < 1;
    if (type == GameType::ClearBoss) {
        // A level without a boss (no tile in its "boss" layer) has nothing to defeat.
        if (board.bossList.empty() || !board.bossList.front() || board.bossList.front()->health > 0) return false;
        status.bossLeft = 0;
        return true;
    }
    if (type == GameType::Mineral) return status.rockLeft < 1;
    if (type == GameType::ClearJewel) return !gameData->hasClearJewel();
    if (type == GameType::ClearJelly) return status.jellyLeft < 1;
    return false;
}

// Returns true only when the loss popup was opened. Each warning banner needs an exact count, 5
// moves or 10 seconds, and limitWarned stops it from coming up again on every idle frame while the
// count stays there.
bool GameScene::checkLimit() {
    const GameType type = gameData->type;
    if (status.limitLeft <= 0) {
        // With the limit used up, a cascade still under way is allowed to finish, since it may yet
        // reach the goal.
        if (hasCollectAllJewel() || hasPush()) return false;
        log("lose checkGameStatus");
        showHelpPopupBeforeLoose();
        return true;
    } else if (status.limitLeft == 5 && !status.limitWarned && isGameCountMove(type)) {
        status.limitWarned = true;
        addTextCenterEffect("text_effect/5mleft.png");
    } else if (status.limitLeft == 10 && !status.limitWarned && isGameCountTime(type)) {
        status.limitWarned = true;
        addTextCenterEffect("text_effect/10sleft.png");
    }
    return false;  // a banner leaves the board as it is
}

bool GameScene::checkGameStatus() {
    // The goal is tested before the limit, so a last move that reaches the goal wins even with
    // nothing left.
    if (goalMet()) {
        initWin();
        return true;
    }
    return checkLimit();
}

// Drives the bonus after a win over many idle frames: it sets off the remaining special pieces,
// waits until all animations end, then opens the victory or loss popup.
void GameScene::updateGameStatus(float) {
    if (status.gameStatus != GameStatus::Bonus) return;
    if (!status.bonusCells.empty() || hasCollectAllJewel() || hasPush()) return;
    // Every special piece still on the board is marked to go. If clearing them started something,
    // the method returns and looks again on a later idle frame, until none is left.
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r)
            if (Jewel* j = getMapJewel(c, r) ? board.jewelGrid[c][r] : nullptr; j && j->style != PieceStyle::Plain && !j->isMarked())
                j->collectState = Jewel::COLLECT_MARKED;
    if (clearAndRunEffectJewel()) return;
    bool busy = false;
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r) {
            Jewel* j = board.jewelGrid[c][r];
            if (!getMapJewel(c, r) || !j) continue;
            j->unregisterTouch();
            // The loop has no early exit, because each piece must lose its touch even after a
            // moving one has been found.
            busy |= j->numberOfRunningActions() > 0;
        }
    if (busy) return;
    const auto& stars = gameData->starScores;
    // Reaching the goal is not enough: a score under the first star threshold still ends in the
    // loss popup.
    if (status.score < stars[0]) {
        log("updateGameStatus");
        showHelpPopupBeforeLoose();
        return;
    }
    // The thresholds must rise, as each later test overrides the one before: with 1000, 2000 and
    // 3000, a score of 2500 gives rank 2.
    int rank = 1;
    if (status.score >= stars[1]) rank = 2;
    if (status.score >= stars[2]) rank = 3;
    saveWin(currentLevelIndex, rank, status.score, true);
    createVictoryPopup();
}

// The picture comes from the cache if it is there and is loaded otherwise; if loading fails,
// nothing is shown or reported. The banner lasts one second, half growing and half fading, and
// then removes itself.
void GameScene::addTextCenterEffect(const std::string& picture) {
    Texture2D* tex = TextureCache::getInstance()->textureForKey(picture);
    if (!tex) tex = TextureCache::getInstance()->addImage(picture);
    if (!tex) return;
    GameEvents::report("banner", picture);
    Sprite* s = Sprite::createWithTexture(tex);
    s->setPosition(VisibleRect::center());
    addChild(s, 40);
    s->runAction(Sequence::create(
        {Spawn::create({ScaleTo::create(0.5f, 1.2f), EaseSineOut::create(MoveBy::create(0.5f, Vec2(0, 50)))}),
         FadeOut::create(0.5f), CallFunc::create([this, s] { removeObject(s); })}));
}

void GameScene::updateStarMeter(int oldScore, int newScore) {
    if (!hud.scoreBar || hud.scoreBar->getPercentage() == 100.0f) return;
    const auto& stars = gameData->starScores;
    // The growth still running is stopped by its tag, and the new one starts from the percentage
    // now shown, so the bar doesn't jump.
    hud.scoreBar->stopActionByTag(1);
    // The pace fills a whole bar in five seconds: a third threshold of 10000 gives 2000 points a
    // second. A gain of 500 points would take 0.25 s and is stretched to 0.5 s.
    float speed = static_cast<float>(stars[2] / 5);
    if (speed <= 0) speed = 1;  // a level with a zero third threshold still animates
    float duration = static_cast<float>(newScore - oldScore) / speed;
    if (duration < 0.5f) duration = 0.5f;
    for (int k = 0; k < 3; ++k) {
        Sprite* marker = hud.starMarkers[static_cast<size_t>(k)];
        if (!marker || newScore < stars[static_cast<size_t>(k)] || marker->getTag() != 0) continue;
        // Tag 0 means the star is not yet lit. The tag is set before the delay, so another score
        // change during the wait can't light the same star twice.
        marker->setTag(1);
        // The star waits until the bar gets there: from 1000 to a threshold of 3000 at 2000 points
        // a second is 1 s. A threshold already below the old score gives a negative time, which
        // becomes 0.
        float wait = static_cast<float>(stars[static_cast<size_t>(k)] - oldScore) / speed;
        marker->runAction(Sequence::create(
            {DelayTime::create(wait < 0 ? 0 : wait), CallFunc::create([this, marker] { starUp(marker); })}));
    }
    // In 64 bits: a long level's score times 100 passes 2^31.
    float to = stars[2] > 0 ? static_cast<float>(static_cast<long long>(newScore) * 100 / stars[2]) : 100.0f;
    Action* grow = ProgressFromTo::create(duration, hud.scoreBar->getPercentage(), to);
    grow->setTag(1);
    hud.scoreBar->runAction(grow);
}

// The cast needs a Sprite; updateStarMeter passes only its star markers. The star starts at scale
// 0, overshoots to 1.1 and settles at 1.
void GameScene::starUp(Node* marker) {
    auto* s = static_cast<Sprite*>(marker);
    pictures::showWholeTexture(s, TextureCache::getInstance()->addImage("star_level.png"));
    s->setScale(0);
    s->runAction(Sequence::create({ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.2f, 1.0f)}));
}
