// The bomb, sequence and letter modes on the scene's side: placing the bomb and the
// sequence strip, the flight of a swapped piece to either of them, and freeing a letter.
//
// Watch out:
// - Only the two pieces of the player's swap fly (the swap calls unlockBoom or
//   sequenCathJewels for each one marked to go); cascades never count.
// - A letter is freed by an own-cell hit on its piece with no ice over it, and at most once:
//   clearWord takes the letter off the piece. A letter piece that a match turns special is
//   hit on its own cell by that change, so its letter is freed there and the special
//   carries none (every counted letter can still be freed).
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionNodeInstant.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/text/LabelTTF.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "game/board/GameScene.h"
#include "game/level/Boom.h"
#include "game/level/SequenBoard.h"

using namespace engine;

namespace {

// The time grows by 0.3 s per cell of distance and stops at 0.7 s: two cells take 0.6 s, while
// three would take 0.9 s and are cut to 0.7 s.
float flightSeconds(Vec2 from, Vec2 to) { return std::min(0.7f, from.distance(to) / GameScene::CELL * 0.3f); }

}  // namespace

// Both pointers are cleared first, so a level without a bomb tile or a strip leaves them null.
// unlockBoom, sequenCathJewels and goalMet test for exactly that.
void GameScene::createModeObjects() {
    board.boom = nullptr;
    board.sequenBoard = nullptr;
    if (board.boomLayer) {
        int none = getTileID("none");
        for (int c = 0; c < COLS; ++c)
            for (int r = 0; r < ROWS; ++r) {
                if (!gidAt(board.boomLayer, c, r)) continue;
                // The marker tile is replaced by the "none" tile, but only if the map has one; an
                // id of 0 leaves the layer untouched.
                if (none) board.boomLayer->setTileGID(none, Vec2(static_cast<float>(c), static_cast<float>(r)));
                Boom* b = Boom::create();
                if (b) {
                    // Rows run downwards, so y is negative: cell (0, 0) puts the bomb at (37,
                    // -37).
                    b->setPosition(Vec2(CELL * c + 37, -CELL * r - 37));
                    board.boardLayer->addChild(b, 40);
                    board.boom = b;
                }
                break;
            }
    }
    if (gameData->type == GameType::ClearSequen) {
        TMXTiledMap* map = gameData->tileMap.get();
        int sequences = std::atoi(map->getProperty("count_sequen").c_str());
        int kinds = std::atoi(map->getProperty("count_jewels").c_str());
        board.sequenBoard = SequenBoard::create();
        if (!board.sequenBoard) {
            log("sequence level: the sequence strip could not be built (font \"qua.ttf\" missing?)");
            return;
        }
        // atoi gives 0 for text that is no number, so the kinds are pulled up to at least 1 and
        // capped at 5, and a negative sequence count becomes 0.
        board.sequenBoard->initData(std::max(0, sequences), std::clamp(kinds, 1, 5));
        board.sequenBoard->setPosition(Vec2(0, -807));
        board.boardLayer->addChild(board.sequenBoard, 30);
        board.sequenBoard->initJewels(this);
    }
}

// ---- the bomb ----

void GameScene::unlockBoom(Jewel* jewel) {
    if (!jewel || !board.boom || !board.boardLayer) return;
    // A copy of the piece's picture flies, not the piece, so the match can clear the piece while
    // the copy is still on its way.
    Texture2D* tex = sheetTexture(SHEET_ACTIVE, jewel->kind);
    Sprite* copy = tex ? Sprite::createWithTexture(tex) : Sprite::create();
    copy->setPosition(jewel->getPosition());
    board.boardLayer->addChild(copy, 40);
    // The lock is held for the whole flight and given back in the landing callback. Each flight
    // must end in that callback, or the board update would stay locked.
    setLockUpdate();
    // The callback captures the kind by value instead of the jewel, because the piece may be gone
    // by the time the copy lands.
    int kind = jewel->kind;
    copy->runAction(Sequence::create(
        {EaseIn::create(MoveTo::create(flightSeconds(copy->getPosition(), board.boom->getPosition()), board.boom->getPosition()), 1.5f),
         CallFunc::create([this, copy, kind] {
             moveJewelUnlockBoomDone(copy, kind);
             unlockUpdate();
         })}));
}

// Lands the copy. If the bomb takes the kind, the copy shrinks into its slot and stays there;
// otherwise it spins, shrinks to nothing and is removed.
void GameScene::moveJewelUnlockBoomDone(Sprite* sprite, int kind) {
    if (!sprite) return;
    if (board.boom && board.boom->unlockBoomByJewel(kind)) {
        // By now solvedCount already includes the slot just filled, so its index is one less:
        // after the first success the count is 1 and the copy moves to slot 0.
        sprite->runAction(Spawn::create({ScaleTo::create(0.5f, 0.7f),
                                         MoveTo::create(0.5f, board.boom->getCurrentSuccessSlot(board.boom->solvedCount - 1))}));
        return;
    }
    // The endless spin cannot be a step of a sequence, so three separate actions run side by side.
    // The removal after 0.5 s matches the end of the shrinking and also ends the spin.
    sprite->runAction(RepeatForever::create(RotateBy::create(0.1f, 60)));
    sprite->runAction(ScaleTo::create(0.5f, 0));
    sprite->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([this, sprite] { removeObject(sprite); })}));
}

// ---- the sequence strip ----

void GameScene::sequenCathJewels(Jewel* jewel) {
    if (!jewel || !board.sequenBoard || !board.boardLayer) return;
    int kind = jewel->kind;
    // A kind that checkActive turns down is passed to the strip at once, with no flight and no
    // lock.
    if (!board.sequenBoard->checkActive(kind)) {
        board.sequenBoard->activeSlotByType(kind);
        return;
    }
    Texture2D* tex = sheetTexture(SHEET_ACTIVE, kind);
    Sprite* copy = tex ? Sprite::createWithTexture(tex) : Sprite::create();
    copy->setPosition(jewel->getPosition());
    board.boardLayer->addChild(copy, 40);
    setLockUpdate();
    // The target is read before the flight, while the slot is still the current one; the strip is
    // told of the kind only on landing.
    Vec2 to(board.sequenBoard->getPositionXCurrentSlot(), board.sequenBoard->getPositionY());
    copy->runAction(Sequence::create({EaseIn::create(MoveTo::create(flightSeconds(copy->getPosition(), to), to), 1.5f),
                                      CallFunc::create([this, copy, kind] {
                                          moveJewelSequenCathDone(copy, kind);
                                          unlockUpdate();
                                      })}));
}

void GameScene::moveJewelSequenCathDone(Sprite* sprite, int kind) {
    if (!board.sequenBoard) return;
    board.sequenBoard->activeSlotByType(kind);
    if (sprite) removeObject(sprite);
    // The order matters: the strip advances only if the landed kind completed the sequence, and
    // the new pieces and goal pictures are drawn only if there was a next sequence to advance to.
    if (board.sequenBoard->checkClearSequen() && board.sequenBoard->nextSequenJewels()) {
        board.sequenBoard->initJewels(this);
        initTopTarget();
    }
}

// ---- letters ----

void GameScene::addLetterLabel(Jewel* jewel) {
    if (!jewel || !jewel->letter) return;
    // Any earlier label is removed first, so calling this again for the same piece does not stack
    // two letters.
    jewel->removeChildByTag(Jewel::TAG_LETTER);
    LabelTTF* label = LabelTTF::create(*jewel->letter, "qua.ttf", 45);
    if (!label) return;
    label->enableStroke(Color3B{0, 0, 0}, 1.5f);
    label->setPosition(Vec2(37, 37));
    jewel->addChild(label, 1, Jewel::TAG_LETTER);
}

// Returns true only if a letter was really freed. A piece that has no letter, or is no longer
// attached to a parent, changes nothing.
bool GameScene::clearWord(int c, int r) {
    Jewel* jewel = getJewel(c, r);
    if (!jewel || !jewel->letter || !jewel->getParent()) return false;
    if (status.lettersLeft > 0) --status.lettersLeft;
    // The text is copied because the reset further down destroys the piece's own string.
    std::string letter = *jewel->letter;
    if (LabelTTF* flying = board.boardLayer ? LabelTTF::create(letter, "qua.ttf", 50) : nullptr) {
        flying->enableStroke(Color3B{0, 0, 0}, 1);
        flying->setPosition(jewel->getPosition());
        board.boardLayer->addChild(flying, 40);
        // The side is random, the turn is 360 to 980 degrees and the sideways distance 100 to 300,
        // so letters freed together scatter.
        float d = lrand48() % 2 ? 1.0f : -1.0f;
        float turn = static_cast<float>(lrand48() % 621 + 360);
        float across = d * static_cast<float>(lrand48() % 201 + 100);
        flying->runAction(Spawn::create({RotateBy::create(2.0f, turn), JumpBy::create(2.0f, Vec2(across, -500), 300, 1)}));
        flying->runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([this, flying] { removeObject(flying); })}));
    }
    int index = jewel->letterIndex;
    jewel->letter.reset();
    jewel->removeChildByTag(Jewel::TAG_LETTER);
    // Repeats the layout walk of initTopTarget: start at 150, font size 30, a gap of 2. With
    // letters 20 and 30 wide, the third lies at 150 + 22 + 32 = 204. The start, font and gap must
    // be changed in both places, or the yellow letter misses the white one under it.
    if (hud.topPanel && gameData) {
        float x = 150;
        for (size_t i = 0; i < gameData->letters.size(); ++i) {
            const std::string& ch = gameData->letters[i];
            LabelTTF* probe = LabelTTF::create(ch, "qua.ttf", 30);
            if (!probe) break;
            // An empty string has no first character to print, so a space is logged instead.
            log("clear word %c  %d", ch.empty() ? ' ' : ch[0], static_cast<int>(x));
            if (static_cast<int>(i) == index) {
                log("pos word = %d", static_cast<int>(x));
                probe->setColor(Color3B{255, 255, 0});
                probe->setPosition(Vec2(x, 90));
                // Only the matching label is added; the earlier ones just measure widths. Tag 10
                // lets initTopTarget clear it together with the other goal pictures.
                hud.topPanel->addChild(probe, 10, 10);
                break;
            }
            x += probe->getContentSize().width + 2;
        }
    }
    return true;
}
