#include "game/board/BoardModel.h"

#include <algorithm>

#include "engine/tilemap/TMXLayer.h"
#include "game/board/GameScene.h"

int BoardModel::gidAt(const engine::TMXLayer* layer, int c, int r) {
    if (!layer || !isOnBoard(c, r)) return 0;
    return layer->tileGIDAt(engine::Vec2(static_cast<float>(c), static_cast<float>(r)));
}

BoardModel::~BoardModel() {
    for (auto& ref : boundRef_)
        if (engine::TMXLayer* layer = ref.get()) layer->mirrorInto(nullptr, 0, 0);
}

void BoardModel::bindCells(CellLayer which, engine::TMXLayer* layer) const {
    if (engine::TMXLayer* old = boundRef_[which].get(); old && old != layer) old->mirrorInto(nullptr, 0, 0);
    // A layer mirrors into one array: a slot that had it reads it afresh next time.
    for (int other = 0; other < CELL_LAYERS; ++other)
        if (other != which && layer && boundLayer_[other] == layer) {
            boundLayer_[other] = nullptr;
            boundRef_[other].reset();
            std::fill(&cells_[other][0][0], &cells_[other][0][0] + COLS * ROWS, 0);
        }
    boundLayer_[which] = layer;
    boundRef_[which] = engine::WeakRef<engine::TMXLayer>(layer);
    if (layer) layer->mirrorInto(&cells_[which][0][0], COLS, ROWS);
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

bool BoardModel::isJewel(int c, int r) const {
    if (!isJewelExist(c, r)) return false;
    Jewel* j = jewelGrid[c][r];
    return j && kinds::isJewelKind(j->kind);
}

bool BoardModel::isJewelControler(int c, int r) const {
    return isJewel(c, r) && !getMapIce(c, r) && !getMapBar(c, r) && !getMapRope(c, r) &&
           !jewelGrid[c][r]->isMarked();
}

bool BoardModel::isJewelCanCollect(int c, int r) const {
    return isJewel(c, r) && !getMapIce(c, r) && !getMapBar(c, r) && !jewelGrid[c][r]->isMarked();
}

bool BoardModel::isJewelCanDrop(int c, int r) const {
    if (!isJewelExist(c, r) || getMapIce(c, r) || getMapRope(c, r)) return false;
    if (gameType == GameType::Mineral) {
        Jewel* j = jewelGrid[c][r];
        if (j && j->kind == kinds::ROCK) return false;
    }
    return true;
}

bool BoardModel::isEmptySlotJewel(int c, int r) const {
    return !getMapJewel(c, r) && !getMapIce(c, r) && !getMapBar(c, r) && !getMapMonster(c, r);
}

bool BoardModel::isSlotCanDropJewel(int c, int r) const {
    return !getMapIce(c, r) && !getMapBar(c, r) && !getMapMonster(c, r);
}

bool BoardModel::hasPush() const {
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r) {
            if (!isJewel(c, r)) continue;
            const Jewel* j = jewelGrid[c][r];
            if (!(j->getPosition() == GameScene::getPosition(c, r)) || j->getActionByTag(GameScene::TAG_MOVE_ACTION))
                return true;
        }
    return false;
}
