// Goals, the limit and the level status: the goal widgets, the countdown and its warning
// banners, the per-frame update that drives the whole board cycle, the win and loss tests
// and the star meter.
//
// Watch out: the per-frame update runs only while the board busy counter is 0, so its
// timers measure idle board time; its steps run in a fixed order and the status test runs
// only when nothing waits to be collected and nothing moves.
#include <cstdio>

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
#include "game/level/Boss.h"
#include "game/level/GameEvents.h"
#include "game/level/Target.h"
#include "game/map/Progress.h"

using namespace engine;

bool GameScene::isGameCountMove(std::string type) {
    return type == "clear_boss" || type == "clear_jelly" || type == "clear_jewel" || type == "clear_balloon" ||
           type == "clear_monster" || type == "clear_word" || type == "clear_boom" || type == "clear_sequen";
}

bool GameScene::isGameCountTime(std::string type) { return type == "mineral"; }

Target* GameScene::createTarget(Texture2D* texture, int* counter) {
    Sprite* icon = texture ? Sprite::createWithTexture(texture) : Sprite::create();
    return Target::create(icon, counter);
}

Target* GameScene::createTarget(const std::string& tileName, int* counter) {
    return Target::create(createMapSprite(getTileID(tileName)), counter);
}

void GameScene::initTarget() {
    const std::string& type = gameData->gameType;
    auto add = [this](Target* t) {
        if (t) targets.emplace_back(t);
    };
    if (type == "clear_monster") add(createTarget("monster", &monsterLeft));
    else if (type == "clear_jelly") add(createTarget("jelly", &jellyLeft));
    else if (type == "mineral") add(createTarget("rock", &rockLeft));
    else if (type == "clear_jewel") {
        for (const auto& goal : gameData->jewelGoals) add(createTarget(getJewelCollectImage(goal.get()), &goal->count));
    } else if (type == "clear_boss") {
        bossLeft = 1;
        add(createTarget("boss", &bossLeft));
    } else if (type == "clear_balloon") {
        add(Target::create(Sprite::create("balloon.png"), &balloonLeft));
    }
    createHintPopup();
}

void GameScene::initTopTarget() {
    if (!topPanel) return;
    topPanel->removeChildByTag(10);
    for (size_t i = 0; i < targets.size(); ++i) {
        Target* t = targets[i].get();
        t->countLabel->setColor(Color3B{255, 255, 255});
        t->setScale(1.0f);
        if (t->getParent()) t->removeFromParentAndCleanup(false);
        t->setPosition(Vec2(static_cast<float>(i) * (t->getContentSize().width + 5) + 95, 70));
        topPanel->addChild(t, 10, 10);
    }
    const std::string& type = gameData->gameType;
    if (type == "clear_word") {
        float x = 150;
        for (const std::string& letter : gameData->letters) {
            LabelTTF* l = LabelTTF::create(letter, "qua.ttf", 30);
            l->setPosition(Vec2(x, 90));
            topPanel->addChild(l, 10, 10);
            x += l->getContentSize().width + 2;
        }
    } else if (type == "clear_boom") {
        Sprite* s = createMapSprite(getTileID("boom"));
        s->setPosition(Vec2(120, 85));
        s->setScale(0.7f);
        topPanel->addChild(s, 10, 10);
    }
    // The sequence strip's pictures join the panel here with the sequence mode.
}

void GameScene::actionTarget(int* counter) {
    for (const auto& t : targets) {
        if (t->counter != counter) continue;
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

void GameScene::timeCount() {
    if (limitLeft < 1 || gameStatus != 0) {
        if (limitLabel) limitLabel->stopAllActions();
        return;
    }
    --limitLeft;
    if (limitLeft <= 1) MusicManager::sharedEngine()->playEffect("timewarning.mp3");
    showNumber(limitLabel, limitLeft);
}

void GameScene::initProgressTime() {
    int limit = 0;
    if (isGameCountTime(gameData->gameType)) limit = gameData->timeLimit;
    else if (isGameCountMove(gameData->gameType)) limit = gameData->moveLimit;
    if (limitLeft > limit) limitLeft = limit;
    showNumber(limitLabel, limitLeft);
}

void GameScene::settleBoard() {
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r)
            if (!getMapJewel(c, r)) jewelGrid[c][r] = nullptr;
    addNewJewels();
    pushJewel();
    unlockTouch();
}

void GameScene::update(float dt) {
    if (gameStatus == 1 || gameStatus == 2) return;
    for (const auto& t : targets) t->update();
    const bool mineral = isGameCountTime(gameData->gameType);
    if (mineral && gameStatus == 0) {
        tmpTimeCount += dt;
        if (tmpTimeCount > 1.0f) {
            tmpTimeCount -= 1.0f;
            timeCount();
        }
    }
    settleBoard();
    if (!hasCollectAllJewel() && !hasPush()) {
        if (gameStatus != 0) updateGameStatus(dt);
        else checkGameStatus();
    }
    if (lockCount > 0) return;
    if (gameStatus == 0) nextHint();
    if (hasCollectAllJewel() && !hasPush()) {
        collectAllJewel();
        return;
    }
    if (!hasPush() && !turnDone && gameStatus == 0) runEffectBalloon();
    if (gameStatus == 0) addTextCombo();
    if (mineral && checkMineral() && rockLeft > 0) pushMineral();
    if (lockCount == 0 && gameStatus == 0) hintTimer(dt);
}

void GameScene::hintTimer(float dt) {
    float c = idleSeconds;
    hintCount = static_cast<int>(c);
    idleSeconds = c + dt;
    if (static_cast<int>(idleSeconds) != hintCount) {
        hintCount = static_cast<int>(idleSeconds);
        if (!hammerArmed) countTimeHint();
    }
}

bool GameScene::goalMet() {
    const std::string& type = gameData->gameType;
    if (type == "clear_balloon") return balloonLeft < 1;
    // "clear_sequen" is won when the sequence strip has no sequence left, and "clear_boom"
    // when the bomb has three solved slots; both come with those modes.
    if (type == "clear_sequen" || type == "clear_boom") return false;
    if (type == "clear_word") return lettersLeft < 1;
    if (type == "clear_monster") return monsterLeft < 1;
    if (type == "clear_boss") {
        // A level without a boss (no tile in its "boss" layer) has nothing to defeat.
        if (bossList.empty() || !bossList.front() || bossList.front()->health > 0) return false;
        bossLeft = 0;
        return true;
    }
    if (type == "mineral") return rockLeft < 1;
    if (type == "clear_jewel") return !gameData->hasClearJewel();
    if (type == "clear_jelly") return jellyLeft < 1;
    return false;
}

void GameScene::checkLimit() {
    const std::string& type = gameData->gameType;
    if (limitLeft <= 0) {
        if (hasCollectAllJewel() || hasPush()) return;
        log("lose checkGameStatus");
        showHelpPopupBeforeLoose();
    } else if (limitLeft == 5 && !limitWarned && isGameCountMove(type)) {
        limitWarned = true;
        addTextCenterEffect("text_effect/5mleft.png");
    } else if (limitLeft == 10 && !limitWarned && isGameCountTime(type)) {
        limitWarned = true;
        addTextCenterEffect("text_effect/10sleft.png");
    }
}

void GameScene::checkGameStatus() {
    if (goalMet()) {
        initWin();
        return;
    }
    checkLimit();
}

void GameScene::updateGameStatus(float) {
    if (gameStatus != 3) return;
    if (!bonusCells.empty() || hasCollectAllJewel() || hasPush()) return;
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r)
            if (Jewel* j = getMapJewel(c, r) ? jewelGrid[c][r] : nullptr; j && j->style != 0 && !j->isMarked())
                j->collectState = Jewel::COLLECT_MARKED;
    if (clearAndRunEffectJewel()) return;
    bool busy = false;
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r) {
            Jewel* j = jewelGrid[c][r];
            if (!getMapJewel(c, r) || !j) continue;
            j->unregisterTouch();
            busy |= j->numberOfRunningActions() > 0;
        }
    if (busy) return;
    const auto& stars = gameData->starScores;
    if (score < stars[0]) {
        log("updateGameStatus");
        showHelpPopupBeforeLoose();
        return;
    }
    int rank = 1;
    if (score >= stars[1]) rank = 2;
    if (score >= stars[2]) rank = 3;
    saveMap(currentLevelIndex, rank, score, true);
    createVictoryPopup();
}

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
    if (!scoreBar || scoreBar->getPercentage() == 100.0f) return;
    const auto& stars = gameData->starScores;
    scoreBar->stopActionByTag(1);
    float speed = static_cast<float>(stars[2] / 5);
    if (speed <= 0) speed = 1;  // a level with a zero third threshold still animates
    float duration = static_cast<float>(newScore - oldScore) / speed;
    if (duration < 0.5f) duration = 0.5f;
    for (int k = 0; k < 3; ++k) {
        Sprite* marker = starMarkers[static_cast<size_t>(k)];
        if (!marker || newScore < stars[static_cast<size_t>(k)] || marker->getTag() != 0) continue;
        marker->setTag(1);
        float wait = static_cast<float>(stars[static_cast<size_t>(k)] - oldScore) / speed;
        marker->runAction(Sequence::create(
            {DelayTime::create(wait < 0 ? 0 : wait), CallFunc::create([this, marker] { starUp(marker); })}));
    }
    float to = stars[2] > 0 ? static_cast<float>(newScore * 100 / stars[2]) : 100.0f;
    Action* grow = ProgressFromTo::create(duration, scoreBar->getPercentage(), to);
    grow->setTag(1);
    scoreBar->runAction(grow);
}

void GameScene::starUp(Node* marker) {
    auto* s = static_cast<Sprite*>(marker);
    if (Texture2D* tex = TextureCache::getInstance()->addImage("star_level.png")) {
        s->setTexture(tex);
        s->setTextureRect(Rect(0, 0, tex->getContentSize().width, tex->getContentSize().height));
    }
    s->setScale(0);
    s->runAction(Sequence::create({ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.2f, 1.0f)}));
}
