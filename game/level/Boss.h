// The enemy on the board: a skeletal creature that takes a turn after every move. Type 100
// is a monster standing in a cell of the "monster" layer, tinted in the colour of the jewel
// kind that kills it (the colour cycles every move); type 0 is a level's boss.
//
// What to watch for:
// - The scene's boss list holds plain pointers; the nodes belong to `boardLayer`. A dead
//   monster is taken out of the list and off the board in the same step, so no list entry
//   ever outlives its node.
// - The monster's blocking is the "monster" layer's tile, not this node: the cell keeps
//   blocking falls even while the node animates.
// - The boss's health bar belongs to the scene (it stays put when the board is scaled);
//   the boss only drives it. `shownHealth` drops at once on damage, `health` only when
//   the bar's animation ends, so the level is won after the bar has run down.
#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {
class ProgressTimer;
}

class GameScene;

// A board cell (column x, row y) handed to delayed callbacks.
class DataCell : public engine::Ref {
public:
    static DataCell* create(int x, int y) { return engine::createAutoreleased<DataCell>(x, y); }
    bool init(int cx, int cy) {
        x = cx;
        y = cy;
        return true;
    }
    int x = 0;
    int y = 0;
};

class Boss : public engine::Layer {
public:
    static constexpr int TYPE_BOSS = 0, TYPE_MONSTER = 100;

    static Boss* create() { return engine::createAutoreleased<Boss>(); }
    bool init() override { return Layer::init(); }
    ~Boss() override;

    // Builds a boss (type 0) or a monster (type 100); false when the skeleton is missing.
    bool initBoss(int type);
    // Once per move, from the board's obstacle step.
    void nextTurn();
    // A destroyed jewel of `kind` next to this monster.
    void jewelAttack(int kind);
    void changeColorBossByType(int colour);
    // Boss damage: the bar runs down over 0.5 s, then subHealth takes the health.
    void dropDownHealth(int damage);
    void subHealth(engine::Node* node, int damage);
    void animationStateEvent(const std::string& animation, int track, engine::SkeletonEventType eventType,
                             const engine::SkeletonEvent* event, int loopCount);
    void update(float dt) override;

    void setCell(int x, int y);

    int bossType = TYPE_MONSTER;
    int maxHealth = 0;
    int shownHealth = 0;
    int colourKind = 0;
    engine::SkeletonAnimation* skeleton = nullptr;  // child
    int turnCount = 0;
    int turnInterval = 1;
    engine::ProgressTimer* healthBar = nullptr;  // boss only
    engine::RefPtr<DataCell> cellRef;            // monster only
    GameScene* scene = nullptr;                  // not owned
    int health = 0;
};
