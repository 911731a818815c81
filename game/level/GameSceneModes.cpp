// The sequence, letter and bomb modes hook into the swap here: a marked piece that ends its
// swap move reports to the bomb or to the sequence strip. Both objects come with the modes;
// until then these calls have nobody to tell.
#include "game/board/GameScene.h"

void GameScene::unlockBoom(Jewel* jewel) {
    // A marked piece reaching the bomb solves a slot of its colour code (bomb mode).
    (void)jewel;
}

void GameScene::sequenCathJewels(Jewel* jewel) {
    // A marked piece arriving counts toward the shown sequence (sequence mode).
    (void)jewel;
}
