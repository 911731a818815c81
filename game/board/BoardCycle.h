// The state of the swap-and-resolve cycle: the board busy counter, the move in progress and
// the clocks that pace moves and hints.
//
// Owner: the swap, gravity, input and status files of the level scene. Everything outside
// the scene reads it through LevelReadout.
//
// What to watch for: `lockCount` is the board busy counter. Every board animation raises it
// when it starts (setLockUpdate) and lowers it from its last action (unlockUpdate); the
// per-frame update is unscheduled while it is above 0. A missing unlock freezes the board
// for good, an extra one is absorbed at 0.
#pragma once
#include <cstdint>

#include "engine/base/Ref.h"
#include "game/board/Jewel.h"

struct BoardCycle {
    int lockCount = 0;
    // Milliseconds since the epoch do not fit 32 bits; a 64-bit value keeps the
    // one-swap-per-second rule working.
    int64_t lastSwapTime = 0;
    // Some cell still waits for a piece (an empty entry cell, a piece on its way): set by
    // unlockTouch() every frame, and touches are refused meanwhile.
    bool boardMoving = false;
    float idleSeconds = 0;  // idle board time since the last collect, for hints
    // The once-per-move obstacle step has run for the last move (true before the first).
    bool turnDone = false;
    // Diagonal slides alternate sides, starting on the left; kept across restart().
    bool preferLeft = true;
    engine::WeakRef<Jewel> selectedJewel;  // the tap-selected piece
    bool hammerArmed = false;              // the hammer item takes the next touched piece
};
