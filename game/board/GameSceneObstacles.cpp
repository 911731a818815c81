// How the board's obstacles take hits and take their turn: ice, rope, jelly, balloons,
// monsters, rocks and the mineral push.
#include "engine/base/Log.h"
#include "game/board/GameScene.h"

using namespace engine;

int GameScene::clearEffect(Vec2 cell, Vec2 origin, int kind) {
    // Ice, rope, jelly, balloons, monsters and rocks react to this hit with the obstacle
    // rules; until they exist no obstacle takes a hit.
    (void)cell;
    (void)origin;
    (void)kind;
    return 0;
}

void GameScene::clearIce(int c, int r) {
    // Cracking the ice (a level down, the last level gone) comes with the obstacle rules.
    (void)c;
    (void)r;
}

void GameScene::downLevelRock(Jewel* rock) {
    // A rock above level 1 losing a level comes with the obstacle rules.
    (void)rock;
}

void GameScene::runEffectBalloon() {
    // Monsters and the boss take their turn, and balloons spawn and rise here, with the
    // enemies and obstacles.
    turnDone = true;
}

bool GameScene::checkMineral() const {
    for (int c = 1; c <= 8; ++c)
        for (int r = 0; r < 8; ++r) {
            Jewel* j = jewelGrid[c][r];
            if (getMapJewel(c, r) && j && j->kind == Jewel::KIND_ROCK) return false;
        }
    return !hasPush();
}

void GameScene::pushMineral() {
    // The mineral push (rocks rise two rows, 30 more seconds) comes with the obstacles.
}
