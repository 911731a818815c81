// The level's introduction: the mission popup that holds the board until dismissed, and the
// tutorial pages of the first levels with the one pair of pieces a page lets the player swap.
//
// Owner: the hint and flow files of the level scene (game/level/GameSceneHint.cpp,
// GameSceneFlow.cpp); the swap step counts tutorial swaps.
#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "game/board/Jewel.h"

struct LevelIntro {
    bool introPending = false;  // from the build until the mission popup is dismissed
    bool helpShowing = false;   // a tutorial page is up
    int tutorialStep = 0;
    bool tutorialPending = false;  // a tutorial swap was made; the next page is due
    // The pair a tutorial page allows; empty when any swap is allowed.
    std::vector<engine::WeakRef<Jewel>> tutorialJewels;
};
