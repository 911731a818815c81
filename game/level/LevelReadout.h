// A read-only view of one level scene: what the simulator dumps and plays by, what the
// tests check and what the benchmarks watch. Nothing outside the level scene reads the
// scene's records directly; it builds one of these (cheap: it holds a reference) and asks.
//
// Numbers come out as the level files and the dump write them: styles 0, 50, 60, 70, 80,
// kinds 1-5, 80 and 90, game status 0-3.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

class GameScene;
class Jewel;
class MapProperty;

class LevelReadout {
public:
    static constexpr int COLS = 10, ROWS = 11;

    struct Piece {
        int kind = 0;
        int style = 0;
        int rockLevel = 0;
        std::optional<std::string> letter;  // the letter of a "clear_word" jewel
    };
    struct Goal {
        int type = 0, count = 0, effect = 0;
    };
    struct Counters {
        int jellyLeft = 0, monsterLeft = 0, bossLeft = 0, balloonLeft = 0, rockLeft = 0, lettersLeft = 0;
    };
    struct Monster {
        int col = 0, row = 0;
        int colour = 0;  // the jewel kind that kills it
    };

    // The enemies and modes of their game types; none where the level has no such thing.
    struct BossState {
        int health = 0;
        int shown = 0;  // the health the bar shows (it runs ahead of `health` on a hit)
    };
    struct BombState {
        std::vector<int> code;  // the jewel kinds, in the order they must come
        int solved = 0;
    };
    struct SequenceState {
        std::vector<int> current;  // the kinds of the sequence being collected
        int progress = 0;          // how many of them are lit
        int remaining = 0;         // sequences left, the current one included
    };

    explicit LevelReadout(const GameScene& scene) : scene_(scene) {}

    // ---- the level ----
    int levelIndex() const;
    const std::string& gameType() const;  // the "game_type" text
    int gameStatus() const;               // 0 playing, 1 finished, 2 game-over popup, 3 bonus
    int limitLeft() const;
    int score() const;
    int comboCount() const;
    int lockCount() const;  // the board busy counter
    Counters counters() const;
    std::vector<Goal> goals() const;     // the "clear_jewel" goals in file order
    std::vector<Monster> monsters() const;  // living monsters in the scene's order
    std::optional<BossState> boss() const;  // the first boss of the boss list
    std::optional<BombState> bomb() const;
    std::optional<SequenceState> sequence() const;
    const std::string& word() const;  // "" on a level without one
    int tutorialStep() const;         // the level-1 tutorial's page (13 the goal page)
    // The star thresholds of the level record (0 before the level is read).
    int starScore(int star) const;

    // ---- cells ----
    // The piece of a cell while the "jewel" layer has its tile there.
    std::optional<Piece> piece(int c, int r) const;
    // The same piece as a node, for where it stands and what it runs (null without one).
    const Jewel* pieceNode(int c, int r) const;
    bool isJewel(int c, int r) const;      // a jewel (not a rock) on a playable cell
    bool isSwappable(int c, int r) const;  // the finger may move it
    bool isMatchable(int c, int r) const;  // it can be part of a line
    // A tutorial page allows one pair only; whether it does, and whether a cell is in it.
    bool tutorialOnly() const;
    bool inTutorialPair(int c, int r) const;
    // Where the piece of a cell (or the cell itself without one) is in world coordinates.
    engine::Vec2 cellInWorld(int c, int r) const;

    // ---- layers ----
    // Whether the level has the layer "jewel", "gen", "map", "ice", "rope", "jelly",
    // "balloon", "monster", "boss" or "boom".
    bool hasLayer(const std::string& name) const;
    // The GID at a cell of that layer; 0 for no tile or no layer.
    int tileAt(const std::string& name, int c, int r) const;
    const MapProperty* propertyOfGID(int gid) const;

    // ---- the cycle ----
    bool isLevelBuilt() const;
    // The loading layer has every picture of its list (the level is built in that frame).
    bool picturesLoaded() const;
    bool isMissionOpen() const;
    bool isBoardFrozen() const;
    // The board is at rest (the scene's one definition; see GameScene::isSettled).
    bool isSettled() const;
    bool hasPush() const;              // a piece is away from its cell or sliding
    bool hasCollectAllJewel() const;   // pieces are marked or a line waits
    bool boardMoving() const;          // a cell still waits for a piece
    bool popupShowing() const;         // the popup last opened is up
    bool tutorialPageShowing() const;
    int64_t lastSwapTime() const;      // milliseconds of the last accepted swap
    double swapReadyIn() const;

    // ---- items ----
    struct Items {
        int hammer = 0, extra = 0;
    };
    // Owned, as the item bar shows them (the stored counts while the level has no bar).
    Items items() const;
    // The stored counts (what a level will start with), for a dump without a level.
    static Items storedItems();
    bool hammerArmed() const;  // a hammer waits for the piece it takes
    // The middle of an item-bar button in world coordinates; none without a bar.
    std::optional<engine::Vec2> itemButtonInWorld(bool hammer) const;

private:
    const GameScene& scene_;
};
