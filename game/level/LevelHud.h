// The level's HUD as the scene keeps it: the nodes it changes after building them (the
// limit label, the score bar and its star markers, the sound switches) and the popup on
// top. Every pointer is to a node the scene owns through its children; they are valid from
// initHUD() until the next restart() or the scene's end.
//
// Owner: the HUD, hint and status files of the level scene (game/level/GameSceneHud.cpp,
// GameSceneHint.cpp, GameSceneStatus.cpp).
#pragma once
#include <array>
#include <vector>

#include "engine/base/Ref.h"
#include "game/app/GamePopup.h"
#include "game/level/Target.h"

namespace engine {
class LabelAtlas;
class LabelTTF;
class MenuItemSprite;
class ProgressTimer;
class Sprite;
}  // namespace engine

class ItemBoard;
class ShopPopup;

struct LevelHud {
    std::vector<engine::RefPtr<Target>> targets;  // the goal widgets, in goal order
    engine::Sprite* topPanel = nullptr;
    engine::Sprite* limitBox = nullptr;
    engine::LabelAtlas* limitLabel = nullptr;
    engine::ProgressTimer* scoreBar = nullptr;
    std::array<engine::Sprite*, 3> starMarkers{};
    engine::MenuItemSprite* effectToggle = nullptr;  // of the pause popup, while it is up
    engine::MenuItemSprite* musicToggle = nullptr;
    // The popup last opened (mission, pause, victory, game over); gone once it has been
    // hidden.
    engine::WeakRef<GamePopup> resultPopup;
    // The popup that offers more moves or time before the game-over popup.
    engine::WeakRef<GamePopup> lastChancePopup;
    // The gold stars of the victory popup (they go with it).
    std::array<engine::WeakRef<engine::Sprite>, 3> resultStars;
    // The store the level opened (an item not owned, next level or play on without what
    // they need); gone once it has closed.
    engine::WeakRef<ShopPopup> shopPopup;
    // The item bar below the board (a child of the board layer).
    ItemBoard* itemBoard = nullptr;
    engine::LabelTTF* bossLabel = nullptr;  // the boss's name over its bar (a scene child)
};
