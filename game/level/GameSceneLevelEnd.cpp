// The hand-over from the status test to the end of the level. The bonus stars, the victory,
// last-chance and game-over popups and their buttons come with the level-end screens; what
// is here are the status changes those screens start from, so that a finished level stops
// taking moves.
#include "game/board/GameScene.h"

void GameScene::initWin() {
    // The bonus turns the moves (or tens of seconds) left into special jewels here.
    if (hasCollectAllJewel()) return;
    status.gameStatus = GameStatus::Bonus;
}

void GameScene::createVictoryPopup() {
    // The victory popup (stars, next level, replay, map) and the life given back come here.
    status.gameStatus = GameStatus::Finished;
}

void GameScene::showHelpPopupBeforeLoose() {
    // The last-chance popup (extra moves or time, else the game-over popup) comes here.
    status.gameStatus = GameStatus::Finished;
}
