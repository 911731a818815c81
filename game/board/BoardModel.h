// The board model: what is in each cell. The 10 x 11 grid of pieces, the tile layers of the
// level file that say which cells hold a piece, an entry, a bar or an obstacle, the tile
// properties that give those tiles their meaning, the enemies and balloon spawners standing
// on the board, and the cell predicates every rule of play is written with.
//
// Owner: the board files of the level scene (game/board/GameScene*.cpp) write it; the level
// scene builds it from the level file. Everything else reads it through LevelReadout.
//
// What to watch for:
// - `jewelGrid` holds plain pointers to pieces owned by `boardLayer`. A cell's piece counts
//   only while the "jewel" layer has a tile there; the per-frame update clears entries of
//   cells whose tile is 0. Anything that may outlive a piece holds a WeakRef.
// - The layer accessors answer 0 outside 0..9 x 0..10, so neighbour scans of border cells
//   never index out of the layers.
// - The predicates are exact rules: later features depend on which layer blocks what.
// - The cell getters read plain integer copies of the layers (`cells_`), which each layer
//   keeps in step itself on every change (TMXLayer::mirrorInto); the layers stay the truth
//   for files and drawing. A layer pointer set to another layer (or null) is picked up by
//   the next read.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "game/board/CreateBalloon.h"
#include "game/board/GameTypes.h"
#include "game/board/Jewel.h"
#include "game/board/MapProperty.h"

namespace engine {
class Layer;
class TMXLayer;
}  // namespace engine

class Boom;
class Boss;
class SequenBoard;

struct BoardModel {
    static constexpr int COLS = 10, ROWS = 11;

    BoardModel() = default;
    BoardModel(const BoardModel&) = delete;
    BoardModel& operator=(const BoardModel&) = delete;
    ~BoardModel();

    static bool isPlayableCell(int c, int r) { return c >= 1 && c <= 8 && r >= 1 && r <= 9; }
    static bool isOnBoard(int c, int r) { return c >= 0 && c < COLS && r >= 0 && r < ROWS; }
    // The GID at a cell of a layer; 0 without the layer, without a tile, or off the board.
    static int gidAt(const engine::TMXLayer* layer, int c, int r);

    // ---- cells ----
    Jewel* getJewel(int c, int r) const { return isOnBoard(c, r) ? jewelGrid[c][r] : nullptr; }
    void setJewel(int c, int r, Jewel* jewel) {
        if (isOnBoard(c, r)) jewelGrid[c][r] = jewel;
    }
    // The piece of a cell while its "jewel" tile is there, else null.
    Jewel* pieceAt(int c, int r) const { return getMapJewel(c, r) ? getJewel(c, r) : nullptr; }
    int getMapJewel(int c, int r) const { return cellGid(CELLS_JEWEL, jewelLayer, c, r); }
    int getMapGen(int c, int r) const { return cellGid(CELLS_GEN, genLayer, c, r); }
    int getMapBar(int c, int r) const { return cellGid(CELLS_BAR, barLayer, c, r); }
    int getMapRope(int c, int r) const { return cellGid(CELLS_ROPE, ropeLayer, c, r); }
    int getMapBalloon(int c, int r) const { return cellGid(CELLS_BALLOON, balloonLayer, c, r); }
    int getMapJelly(int c, int r) const { return cellGid(CELLS_JELLY, jellyLayer, c, r); }
    int getMapIce(int c, int r) const { return cellGid(CELLS_ICE, iceLayer, c, r); }
    int getMapMonster(int c, int r) const { return cellGid(CELLS_MONSTER, monsterLayer, c, r); }
    // The tile layer "jewel", "gen", "map", "ice", "rope", "jelly", "balloon", "monster",
    // "boss" or "boom"; null when the level has none.
    engine::TMXLayer* layerByName(const std::string& name) const;

    // ---- tile properties ----
    // Lookups by name take the first match in file order.
    MapProperty* getPropertyMap(int id) const;
    int getTileID(const std::string& name) const;
    int getTileID(const std::string& name, int level) const;
    // The "level" of the tile at a cell of an obstacle layer; 0 without a tile.
    int tileLevel(const engine::TMXLayer* layer, int c, int r) const;

    // ---- predicates ----
    bool isJewelExist(int c, int r) const { return isPlayableCell(c, r) && getMapJewel(c, r) != 0; }
    // These run for cells many times a frame (match scans, gravity), hence inline.
    bool isJewel(int c, int r) const {
        if (!isJewelExist(c, r)) return false;
        const Jewel* j = jewelGrid[c][r];
        return j && kinds::isJewelKind(j->kind);
    }
    bool isJewelControler(int c, int r) const {
        return isJewel(c, r) && !getMapIce(c, r) && !getMapBar(c, r) && !getMapRope(c, r) &&
               !jewelGrid[c][r]->isMarked();
    }
    bool isJewelCanCollect(int c, int r) const {
        return isJewel(c, r) && !getMapIce(c, r) && !getMapBar(c, r) && !jewelGrid[c][r]->isMarked();
    }
    bool isJewelCanDrop(int c, int r) const {
        if (!isJewelExist(c, r) || getMapIce(c, r) || getMapRope(c, r)) return false;
        if (gameType == GameType::Mineral) {
            const Jewel* j = jewelGrid[c][r];
            if (j && j->kind == kinds::ROCK) return false;
        }
        return true;
    }
    bool isEmptySlotJewel(int c, int r) const { return !getMapJewel(c, r) && isSlotCanDropJewel(c, r); }
    bool isSlotCanDropJewel(int c, int r) const {
        return !getMapIce(c, r) && !getMapBar(c, r) && !getMapMonster(c, r);
    }
    // One column of the layers gravity reads, rows 0..ROWS-1, straight from the cell copies
    // (brought up to the layer pointers when taken; each layer keeps its copy in step from
    // then on): for walks that read a column many times. Valid while no layer pointer of
    // the model changes.
    struct ColumnCells {
        const int *jewel, *gen, *bar, *ice, *rope, *monster;
    };
    ColumnCells columnCells(int c) const {  // c in 0..COLS-1
        syncCells();
        if (c < 0 || c >= COLS) c = 0;
        return {cells_[CELLS_JEWEL][c], cells_[CELLS_GEN][c],  cells_[CELLS_BAR][c],
                cells_[CELLS_ICE][c],   cells_[CELLS_ROPE][c], cells_[CELLS_MONSTER][c]};
    }
    // Clears the grid entry of every cell whose "jewel" tile is 0.
    void dropPiecesOffTiles();
    // Some playable cell is an empty slot (isEmptySlotJewel).
    bool hasEmptySlot() const;
    // Bit c set: some playable cell of column c is an empty slot.
    unsigned emptySlotColumns() const;
    // Some piece of a jewel cell is away from its cell centre or sliding.
    bool hasPush() const;
    // Some piece is marked for collecting, or some row or column holds a run of three
    // collectable pieces of one kind (colour bombs never make one).
    bool hasCollectWaiting() const;

    Jewel* jewelGrid[COLS][ROWS] = {};
    engine::Layer* boardLayer = nullptr;  // the pieces' parent; a child of the scene
    engine::TMXLayer* jewelLayer = nullptr;
    engine::TMXLayer* genLayer = nullptr;
    engine::TMXLayer* barLayer = nullptr;  // the "map" layer
    engine::TMXLayer* iceLayer = nullptr;
    engine::TMXLayer* ropeLayer = nullptr;
    engine::TMXLayer* jellyLayer = nullptr;
    engine::TMXLayer* balloonLayer = nullptr;
    engine::TMXLayer* bossLayer = nullptr;
    engine::TMXLayer* monsterLayer = nullptr;
    engine::TMXLayer* boomLayer = nullptr;
    // Kept across restart(): the tile-properties file is read once per scene.
    std::vector<engine::RefPtr<MapProperty>> tileProperties;
    // The level's type as parsed from its "game_type" (rocks stay put only on mineral levels).
    GameType gameType = GameType::Unknown;
    // The enemies in creation order (monsters, then the boss). Plain pointers: the nodes
    // belong to boardLayer, and a dead monster leaves the list and the board together.
    std::vector<Boss*> bossList;
    Boom* boom = nullptr;                // child of boardLayer; the last bomb placed
    SequenBoard* sequenBoard = nullptr;  // child of boardLayer
    std::vector<engine::RefPtr<CreateBalloon>> balloonSpawners;
    int balloonInterval = 1;  // moves between two balloons of a spawner
    int rockDepth = 0;        // rows the mineral wall has been pushed, for the rock table

private:
    enum CellLayer { CELLS_JEWEL, CELLS_GEN, CELLS_BAR, CELLS_ICE, CELLS_ROPE, CELLS_JELLY, CELLS_BALLOON,
                     CELLS_MONSTER, CELL_LAYERS };
    int cellGid(CellLayer which, engine::TMXLayer* layer, int c, int r) const {
        if (!isOnBoard(c, r)) return 0;
        // A freed layer clears its slot, so one whose address came back for a new layer
        // reads as a change too.
        if (layer != boundLayer_[which]) bindCells(which, layer);
        return cells_[which][c][r];
    }
    void bindCells(CellLayer which, engine::TMXLayer* layer) const;
    // Brings every copy up to its layer pointer, for a whole-board scan that then reads
    // cells_ directly. Asked before every scan, and nearly always nothing to do.
    void syncCells() const {
        if (jewelLayer != boundLayer_[CELLS_JEWEL] || genLayer != boundLayer_[CELLS_GEN] ||
            barLayer != boundLayer_[CELLS_BAR] || iceLayer != boundLayer_[CELLS_ICE] ||
            ropeLayer != boundLayer_[CELLS_ROPE] || jellyLayer != boundLayer_[CELLS_JELLY] ||
            balloonLayer != boundLayer_[CELLS_BALLOON] || monsterLayer != boundLayer_[CELLS_MONSTER])
            bindChangedCells();
    }
    void bindChangedCells() const;

    mutable int cells_[CELL_LAYERS][COLS][ROWS] = {};
    mutable engine::TMXLayer* boundLayer_[CELL_LAYERS] = {};
    // The copy holds 0 everywhere because no layer feeds it (a layer that went leaves its
    // last cells there, so that one counts as fed).
    mutable bool cellsZero_[CELL_LAYERS] = {true, true, true, true, true, true, true, true};
    static_assert(CELL_LAYERS == 8);
};
