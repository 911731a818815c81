// Where the level stands: its status, the moves or seconds left, the goal counters, the
// score and the combo. The goals of a "clear_jewel" level are records of the level record
// (GameData::jewelGoals); their widgets point at those counts as they point at these.
//
// Owner: the status and level-end files of the level scene (game/level/GameSceneStatus.cpp,
// GameSceneLevelEnd.cpp); the board files count goals and score through the scene's
// operations (actionTarget, addPointTextEffect, collectAllJewel). Everything outside the
// scene reads it through LevelReadout.
//
// Watch out: the goal widgets hold `int*` to the counters below, so the record must stay
// where it is for as long as the widgets live (it is a member of the scene).
#pragma once
#include <utility>
#include <vector>

#include "game/board/GameTypes.h"

struct LevelStatus {
    GameStatus gameStatus = GameStatus::Playing;
    int limitLeft = 0;         // moves or seconds left
    bool limitWarned = false;  // the "5 moves" / "10 seconds" banner has been shown
    int score = 0;
    int comboCount = 0;  // collect passes since the last swap; multiplies the points
    // Goal counters of the level types that count something on the board.
    int monsterLeft = 0, bossLeft = 0, jellyLeft = 0, balloonLeft = 0, rockLeft = 0, lettersLeft = 0;
    // The bonus phase's cells still to become specials.
    std::vector<std::pair<int, int>> bonusCells;

    bool isPlaying() const { return gameStatus == GameStatus::Playing; }
    // Finished or the game-over popup up: the per-frame update stops.
    bool isOver() const { return gameStatus == GameStatus::Finished || gameStatus == GameStatus::GameOverShown; }
};
