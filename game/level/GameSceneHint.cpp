// The mission popup that opens when the board has faded in (the board stays frozen until
// it is dismissed), and the once-per-idle-second hint check with its no-move reshuffle.
// The tutorials that follow the mission popup on levels 1, 2 and 7 are in GameSceneTutorial.cpp.
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/VisibleRect.h"
#include "engine/text/LabelTTF.h"
#include "game/app/GamePopup.h"
#include "game/app/Globals.h"
#include "game/app/MusicManager.h"
#include "game/board/GameScene.h"
#include "game/level/GameEvents.h"
#include "game/level/SequenBoard.h"
#include "game/level/Target.h"

using namespace engine;

namespace {

const Color3B kMissionText{100, 0, 0};
// Spelt right here: the line players read on every popup that waits for a touch.
const char* const kTouchToContinue = "Touch to continue!";

}  // namespace

// Needs gameData, and shows the goal by its type: the current sequence, the bomb picture, the
// word, or the level's own Target nodes, which are restyled and become children of the popup
// rather than being copied.
void GameScene::createHintPopup() {
    GamePopup* popup = GamePopup::createFramed("popup.png", 0.7f);
    popup->touchTarget = this;
    popup->touchCallback = [this] { endHint(); };
    float w = popup->getContentSize().width, h = popup->getContentSize().height;
    const GameType type = gameData->type;
    Vec2 title(w / 2, h / 2 + 100);
    if (type == GameType::ClearSequen) {
        popup->addTitle("Clear monsters \n in sequence", 35, title, kMissionText);
        if (board.sequenBoard && board.sequenBoard->current) {
            const std::vector<int>& kinds = board.sequenBoard->current->kinds;
            const float xs[2] = {70, 224};
            // xs has two places, hence the limit of 2; a single kind is drawn at x 70 without an
            // arrow.
            for (size_t i = 0; i < kinds.size() && i < 2; ++i) {
                Texture2D* tex = sheetTexture(SHEET_ACTIVE, kinds[i]);
                // An empty sprite stands in for a missing texture, so the calls below have an
                // object to work on.
                Sprite* s = tex ? Sprite::createWithTexture(tex) : Sprite::create();
                s->setPosition(Vec2(xs[i], 200));
                popup->addChild(s);
            }
            if (kinds.size() > 1)
                if (Sprite* arrow = Sprite::create("arrow_hint.png")) {
                    arrow->setRotation(90);
                    arrow->setPosition(Vec2(150, 200));
                    popup->addChild(arrow);
                }
        }
    } else if (type == GameType::ClearBoom) {
        popup->addTitle("Clear", 35, title, kMissionText);
        Sprite* boom = createMapSprite(getTileID("boom"));
        boom->setPosition(Vec2(w / 2, h / 2));
        popup->addChild(boom);
    } else if (type == GameType::ClearWord) {
        popup->addTitle("Clear monsters \n with characters", 35, title, kMissionText);
        popup->addTitle(gameData->word, 35, Vec2(w / 2, h / 2), kMissionText);
    } else {
        const char* text = currentLevelIndex == 1 ? "This tutorial will \n teach you how to \nplay the game" : "Clear";
        popup->addTitle(text, 35, title, kMissionText);
        if (!hud.targets.empty()) {
            float tw = hud.targets[0]->getContentSize().width, th = hud.targets[0]->getContentSize().height;
            float n = static_cast<float>(hud.targets.size());
            for (size_t i = 0; i < hud.targets.size(); ++i) {
                Target* t = hud.targets[i].get();
                t->countLabel->setColor(kMissionText);
                t->setScale(1.5f);
                // The first row sits n * th / 2 above h / 2 - 75 and each next one th lower: two
                // targets 40 high land at h / 2 - 35 and h / 2 - 75.
                t->setPosition(Vec2(w / 2 - tw / 2, h / 2 - 75 + n * th / 2 - static_cast<float>(i) * th));
                popup->addChild(t);
            }
        }
    }
    if (LabelTTF* touch = popup->addTitle(kTouchToContinue, 25, Vec2(w / 2, 40), kMissionText))
        touch->runAction(RepeatForever::create(Sequence::create({FadeIn::create(1), FadeOut::create(1)})));
    // Kept here because endHint and isMissionOpen find the popup through hud.resultPopup.
    hud.resultPopup = popup;
    popup->open(this, "mission");
}

// Both a touch on the popup and dismissMission end here; without a showing popup the call does
// nothing.
void GameScene::endHint() {
    GamePopup* popup = hud.resultPopup.get();
    if (!popup || !popup->showing) return;
    intro.helpShowing = false;
    intro.introPending = false;
    initTopTarget();
    popup->hidden(nullptr);
    // Pairs with the single setLockUpdate of buildLevel or restart. It must run once per build,
    // which is what the showing test above is for.
    unlockUpdate();
    if (currentLevelIndex == 1 || currentLevelIndex == 2 || currentLevelIndex == 7) showHelpMission();
}

// Tutorial jewels that still exist are the first choice for the hint, and the board is scanned
// only when none is left. Too few candidates during play lead to a reshuffle; otherwise the idle
// time decides whether the hint plays.
void GameScene::countTimeHint() {
    // While something holds the busy counter, such as the mission popup or an ice shot in flight,
    // neither a hint nor a reshuffle may start.
    if (cycle.lockCount != 0) return;
    std::vector<Jewel*> candidates;
    for (const auto& w : intro.tutorialJewels)
        if (Jewel* j = w.get()) candidates.push_back(j);
    if (candidates.empty()) {
        // Goes column by column and stops at the first cell for which checkEatable gives at least
        // two jewels; shorter results are dropped.
        for (int x = 0; x < COLS && candidates.size() < 2; ++x)
            for (int y = 0; y < ROWS && candidates.size() < 2; ++y) {
                std::vector<Jewel*> move = checkEatable(x, y);
                if (move.size() >= 2) candidates = move;
            }
    }
    if (candidates.size() < 2 && status.gameStatus == GameStatus::Playing && !hasPush()) {
        addTextCenterEffect("no_more.png");
        if (isGameCountMove(gameData->type)) timeCount();
        reshuffle();
        return;
    }
    // countSuggestTime passes at 0 and 1, so counting from 0 two hints play and a third is held
    // back.
    if (cycle.idleSeconds >= 5.0f && countSuggestTime <= 1 && candidates.size() >= 2 && !hasPush()) {
        MusicManager::sharedEngine()->playEffect("jewels_hints.mp3");
        // Back to 3 rather than 0, so the next hint needs only 2 more idle seconds instead of 5.
        cycle.idleSeconds = 3.0f;
        ++countSuggestTime;
        // Three rounds of 0.3 s take 0.9 s, and each ends at scale 1.0, so the jewel is left at
        // its normal size.
        for (Jewel* j : candidates)
            j->runAction(Repeat::create(Sequence::create({ScaleTo::create(0.1f, 1.0f), ScaleTo::create(0.1f, 1.3f),
                                                          ScaleTo::create(0.1f, 1.0f)}),
                                        3));
    }
}
