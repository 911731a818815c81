#include "game/board/BoardModel.h"

#include <algorithm>
#include <array>

#include "engine/tilemap/TMXLayer.h"
#include "game/board/GameScene.h"

int BoardModel::gidAt(const engine::TMXLayer* layer, int c, int r) {
    if (!layer || !isOnBoard(c, r)) return 0;
    return layer->tileGIDAt(engine::Vec2(static_cast<float>(c), static_cast<float>(r)));
}

BoardModel::~BoardModel() {
    for (engine::TMXLayer* layer : boundLayer_)
        if (layer) layer->mirrorInto(nullptr, 0, 0);
}

// A bound layer that has gone has already cleared its slot, so every non-null slot is alive.
void BoardModel::bindCells(CellLayer which, engine::TMXLayer* layer) const {
    if (engine::TMXLayer* old = boundLayer_[which]; old && old != layer) old->mirrorInto(nullptr, 0, 0);
    // A layer mirrors into one array: a slot that had it reads it afresh next time.
    for (int other = 0; other < CELL_LAYERS; ++other)
        if (other != which && layer && boundLayer_[other] == layer) {
            boundLayer_[other] = nullptr;
            std::fill(&cells_[other][0][0], &cells_[other][0][0] + COLS * ROWS, 0);
        }
    boundLayer_[which] = layer;
    if (layer) layer->mirrorInto(&cells_[which][0][0], COLS, ROWS, &boundLayer_[which]);
    else std::fill(&cells_[which][0][0], &cells_[which][0][0] + COLS * ROWS, 0);
}

engine::TMXLayer* BoardModel::layerByName(const std::string& name) const {
    const std::pair<const char*, engine::TMXLayer*> layers[] = {
        {"jewel", jewelLayer}, {"gen", genLayer},         {"map", barLayer},         {"ice", iceLayer},
        {"rope", ropeLayer},   {"jelly", jellyLayer},     {"balloon", balloonLayer}, {"monster", monsterLayer},
        {"boss", bossLayer},   {"boom", boomLayer},
    };
    for (const auto& [n, layer] : layers)
        if (name == n) return layer;
    return nullptr;
}

MapProperty* BoardModel::getPropertyMap(int id) const {
    for (const auto& p : tileProperties)
        if (p->id == id) return p.get();
    return nullptr;
}

int BoardModel::getTileID(const std::string& name) const {
    for (const auto& p : tileProperties)
        if (p->name == name) return p->id + 1;
    return 0;
}

int BoardModel::getTileID(const std::string& name, int level) const {
    for (const auto& p : tileProperties)
        if (p->name == name && p->level == level) return p->id + 1;
    return 0;
}

int BoardModel::tileLevel(const engine::TMXLayer* layer, int c, int r) const {
    int gid = gidAt(layer, c, r);
    if (!gid) return 0;
    const MapProperty* p = getPropertyMap(gid - 1);
    return p ? p->level : 0;
}

void BoardModel::syncCells() const {
    engine::TMXLayer* const layers[CELL_LAYERS] = {jewelLayer, genLayer,   barLayer,     iceLayer,
                                                   ropeLayer,  jellyLayer, balloonLayer, monsterLayer};
    for (int l = 0; l < CELL_LAYERS; ++l) {
        engine::TMXLayer* layer = layers[l];
        if (layer != boundLayer_[l]) bindCells(static_cast<CellLayer>(l), layer);
    }
}

void BoardModel::dropPiecesOffTiles() {
    syncCells();
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r)
            if (!cells_[CELLS_JEWEL][c][r]) jewelGrid[c][r] = nullptr;
}

namespace {

constexpr int kCells = BoardModel::COLS * BoardModel::ROWS;
// All ones at the playable cells of the flat [c][r] arrays, 0 elsewhere.
constexpr auto kPlayableMask = [] {
    std::array<int, kCells> m{};
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 9; ++r) m[static_cast<size_t>(c * BoardModel::ROWS + r)] = -1;
    return m;
}();
// The flat span holding every playable cell, widened to a multiple of eight cells so that
// a branch-free loop over it needs no remainder (the mask clears the extra cells).
constexpr int kSpanBegin = 8, kSpanEnd = 104;
static_assert(1 * BoardModel::ROWS + 1 >= kSpanBegin && 8 * BoardModel::ROWS + 9 < kSpanEnd && kSpanEnd <= kCells &&
              (kSpanEnd - kSpanBegin) % 8 == 0);

}  // namespace

// The scans run several times a frame, so they read the cell copies once checked and walk
// only the playable cells (no other cell holds a piece that counts).
bool BoardModel::hasEmptySlot() const {
    syncCells();
    const int* jewel = &cells_[CELLS_JEWEL][0][0];
    const int* ice = &cells_[CELLS_ICE][0][0];
    const int* bar = &cells_[CELLS_BAR][0][0];
    const int* monster = &cells_[CELLS_MONSTER][0][0];
    // Without early exit: most calls find no empty slot and look at every cell anyway.
    int any = 0;
    for (int i = kSpanBegin; i < kSpanEnd; ++i)
        any |= kPlayableMask[static_cast<size_t>(i)] & -static_cast<int>((jewel[i] | ice[i] | bar[i] | monster[i]) == 0);
    return any != 0;
}

unsigned BoardModel::emptySlotColumns() const {
    syncCells();
    unsigned columns = 0;
    for (int c = 1; c <= 8; ++c) {
        int any = 0;
        for (int r = 1; r <= 9; ++r)
            any |= (cells_[CELLS_JEWEL][c][r] | cells_[CELLS_ICE][c][r] | cells_[CELLS_BAR][c][r] |
                    cells_[CELLS_MONSTER][c][r]) == 0;
        columns |= static_cast<unsigned>(any) << c;
    }
    return columns;
}

bool BoardModel::hasPush() const {
    syncCells();
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 9; ++r) {
            const Jewel* j = jewelGrid[c][r];
            if (!cells_[CELLS_JEWEL][c][r] || !j || !kinds::isJewelKind(j->kind)) continue;
            if (!(j->getPosition() == GameScene::getPosition(c, r)) || j->getActionByTag(GameScene::TAG_MOVE_ACTION))
                return true;
        }
    return false;
}

namespace {

// One more cell of a line, of collectable kind `k` (-1 for none): true when it makes the
// line's current run of one kind three long (colour bombs never match among themselves).
inline bool extendsToMatch(int k, int& len, int& last) {
    if (k < 0) {
        len = 0;
        last = -1;
        return false;
    }
    len = k == last ? len + 1 : 1;
    last = k;
    return len >= 3 && k != kinds::COLOUR_BOMB;
}

}  // namespace

bool BoardModel::hasCollectWaiting() const {
    syncCells();
    // The kind of each collectable piece of the field, -1 at any other cell of it. Built
    // column by column, which is also where the column runs are counted.
    int kind[COLS][ROWS];
    for (int c = 1; c <= 8; ++c) {
        int len = 0, last = -1;
        for (int r = 1; r <= 9; ++r) {
            int k = -1;
            if (cells_[CELLS_JEWEL][c][r]) {
                if (const Jewel* j = jewelGrid[c][r]; j && kinds::isJewelKind(j->kind)) {
                    if (j->isMarked()) return true;
                    if (!cells_[CELLS_ICE][c][r] && !cells_[CELLS_BAR][c][r]) k = j->kind;
                }
            }
            kind[c][r] = k;
            if (extendsToMatch(k, len, last)) return true;
        }
    }
    // The pieces of a run are pieces of one kind in one line, so one pass over every row
    // (the columns are done) answers whether any piece has a match waiting. The border
    // holds no collectable piece, so a line's runs lie within the field.
    for (int r = 1; r <= 9; ++r) {
        int len = 0, last = -1;
        for (int c = 1; c <= 8; ++c) {
            if (extendsToMatch(kind[c][r], len, last)) return true;
        }
    }
    return false;
}
