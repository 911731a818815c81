// The board's set-up: the tile-properties file, the level file into the board model and the
// level record, piece creation, and the first placement of the pieces. The cell reads and
// predicates are the board model's (BoardModel.cpp).
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/text/LabelTTF.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "game/app/Globals.h"
#include "game/board/GameScene.h"
#include "game/board/LevelProblems.h"
#include "game/board/LevelRules.h"
#include "game/board/LevelTileSet.h"
#include "game/board/LevelValidator.h"
#include "game/board/SheetPictures.h"
#include "game/level/Boss.h"

namespace {

const char* const kTilePropertiesFile = "tiled_properties.xml";
// The tile map (and the overlay layers taken out of it) lie so that tile (c, r) is centred
// on the board layer's cell (c, r).
const engine::Vec2 kMapOffset(-37, 37);

}  // namespace

// ---- cell access (the reads are the board model's) ----

void GameScene::setTileIDJewel(int id, engine::Vec2 cell) {
    if (!board.jewelLayer || cell.x < 0 || cell.x >= COLS || cell.y < 0 || cell.y >= ROWS) return;
    board.jewelLayer->removeTileAt(cell);
    if (id != 0) board.jewelLayer->setTileGID(id, cell);
}

// ---- piece creation ----

Jewel* GameScene::createJewel(int kind, PieceStyle style) {
    engine::Texture2D* tex = nullptr;
    if (!styleSheet(style, kind, tex)) tex = sheetTexture(SHEET_NORMAL, kind);
    if (style == PieceStyle::ColourBomb) kind = kinds::COLOUR_BOMB;
    Jewel* j = Jewel::create(tex);
    if (!j) return nullptr;
    j->setGameScene(this);
    j->kind = kind;
    j->setStyle(style);
    return j;
}

Jewel* GameScene::addJewel(int c, int r, int kind, PieceStyle style, int rockLevel) {
    Jewel* j;
    if (kinds::isRock(kind)) {
        j = createRock(kind, rockLevel);
    } else {
        if (kind <= kinds::RANDOM) kind = kinds::randomColour();
        j = createJewel(kind, style);
    }
    if (!j) return nullptr;
    board.boardLayer->addChild(j, 20);
    j->col = c;
    j->row = r;
    setJewel(c, r, j);
    j->setPosition(getPosition(c, r));
    return j;
}

engine::Sprite* GameScene::createMapSprite(int gid) {
    if (!mapSheet || gid <= 0) return engine::Sprite::create();
    return engine::Sprite::createWithTexture(mapSheet, pictures::mapTileRect(*mapSheet, gid));
}

Jewel* GameScene::createRock(int kind, int level) {
    if (level == 0 || level == -1) level = gameData->getLevelBox(board.rockDepth);
    int gid = getTileID("rock", level);
    Jewel* j;
    if (mapSheet && gid > 0) {
        j = Jewel::create(mapSheet, pictures::mapTileRect(*mapSheet, gid));
    } else {
        engine::log("rock level %d: no \"rock\" tile of that level or no map.png", level);
        j = Jewel::create(nullptr);
    }
    if (!j) return nullptr;
    j->setGameScene(this);
    j->kind = kind;
    if (kind == kinds::ROCK) j->rockLevel = level;
    return j;
}

// ---- level set-up ----

const std::string& GameScene::tilePropertiesName() {
    static const std::string shipped = kTilePropertiesFile;
    return game::tilePropertiesOverride.empty() ? shipped : game::tilePropertiesOverride;
}

bool GameScene::refuse(const std::vector<std::string>& problems) {
    for (const std::string& line : problems) engine::log("%s", line.c_str());
    buildProblems = problems;
    return false;
}

bool GameScene::loadPropertiesMap() {
    const std::string& name = tilePropertiesName();
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(name);
    if (text.empty()) return refuse({name + ": missing or empty tile-properties file"});
    // The level rules read the same text: ids in file order, every looked-up name there.
    levels::Problems problems;
    levels::TileSet tiles;
    if (!tiles.parse(text, name, problems) || !levels::validateTileSet(tiles, name, problems))
        return refuse(problems.buildLines());
    tilePropertiesText = text;
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer_inplace(text.data(), text.size());
    if (!res || !doc.child("tileset")) return refuse({name + ": not a tileset XML file"});
    board.tileProperties.clear();
    for (pugi::xml_node tile : doc.child("tileset").children("tile")) {
        MapProperty* p = MapProperty::create();
        p->id = tile.attribute("id").as_int();
        for (pugi::xml_node prop : tile.child("properties").children("property")) {
            std::string key = prop.attribute("name").value();
            if (key == "name") p->name = prop.attribute("value").value();
            else if (key == "effect") p->effect = prop.attribute("value").as_int();
            else if (key == "level") p->level = prop.attribute("value").as_int();
        }
        engine::log("tile id = %d", p->id);
        board.tileProperties.emplace_back(p);
    }
    propertiesLoaded = true;
    return true;
}

engine::TMXLayer* GameScene::layerNamed(const char* name) const {
    return gameData->tileMap->getLayer(name);
}

bool GameScene::loadLevel() {
    countSuggestTime = 0;
    intro.tutorialJewels.clear();
    currentLevel = currentLevelIndex;
    gameData = GameData::create();
    std::string file = game::levelFileOverride;
    if (file.empty()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "map/map-%d.tmx", currentLevelIndex);
        file = buf;
    }
    // The level rules first: a level they refuse is never half-built, and the refusal
    // names the file, the property or cell, and what is wrong.
    auto* files = engine::FileUtils::getInstance();
    std::string levelText = files->getStringFromFile(file);
    if (levelText.empty()) return refuse({file + ": level file missing or empty"});
    levels::Problems problems;
    if (!levels::validateLevelText(levelText, file, tilePropertiesText, tilePropertiesName(), currentLevelIndex,
                                   problems))
        return refuse(problems.buildLines());
    buildProblems.clear();
    engine::TMXTiledMap* map = engine::TMXTiledMap::create(file);
    if (!map) return refuse({file + ": level file missing or not a tile map"});
    map->setAnchorPoint(engine::Vec2(0, 1));
    map->setPosition(kMapOffset);
    gameData->setTileMap(map);
    gameData->gameType = map->getProperty("game_type");
    gameData->type = parseGameType(gameData->gameType);
    board.gameType = gameData->type;
    board.jewelLayer = layerNamed("jewel");
    board.genLayer = layerNamed("gen");
    board.barLayer = layerNamed("map");
    board.iceLayer = layerNamed("ice");
    board.ropeLayer = layerNamed("rope");
    board.jellyLayer = layerNamed("jelly");
    board.balloonLayer = layerNamed("balloon");
    board.bossLayer = layerNamed("boss");
    board.monsterLayer = layerNamed("monster");
    board.boomLayer = layerNamed("boom");
    if (!board.jewelLayer || !board.genLayer)
        return refuse({file + ": level file lacks the \"jewel\" or the \"gen\" layer"});
    board.jewelLayer->setVisible(false);
    board.genLayer->setVisible(false);
    if (!readLevelProperties()) return refuse({file + ": bad level properties"});
    return true;
}

bool GameScene::readLevelProperties() {
    engine::TMXTiledMap* map = gameData->tileMap.get();
    // The level rules have checked every number the type reads and its range; a property
    // the type does not read (or a missing optional one) reads as 0.
    auto intProp = [map](const char* name) { return levels::parseWhole(map->getProperty(name)).value_or(0); };
    if (!gameData->parseScores(map->getProperty("score"))) return false;
    const GameType type = gameData->type;
    if (type == GameType::Mineral) {
        gameData->timeLimit = intProp("game_time");
        if (!gameData->parseStones(map->getProperty("level_stone"))) return false;
        status.rockLeft = intProp("count_rock");
    } else if (type == GameType::ClearJewel) {
        if (!gameData->parseJewelGoals(map->getProperty("jewels"))) return false;
    } else if (type == GameType::ClearWord) {
        gameData->setWord(map->getProperty("word"));
    } else if (type == GameType::ClearSequen) {
        // The sequence strip takes "count_sequen" and "count_jewels" when the modes are built.
    } else if (type == GameType::ClearBalloon) {
        status.balloonLeft = intProp("count_balloon");
        board.balloonInterval = intProp("turn_create");
        if (board.balloonInterval <= 0) board.balloonInterval = 1;
    }
    if (isGameCountMove(type)) gameData->moveLimit = intProp("move");
    return true;
}

void GameScene::initStaticValue() {
    for (auto& col : board.jewelGrid)
        for (auto& cell : col) cell = nullptr;
    board.boardLayer = nullptr;
    cycle.selectedJewel.reset();
    board.jewelLayer = board.genLayer = board.barLayer = board.iceLayer = board.ropeLayer = board.jellyLayer = nullptr;
    board.balloonLayer = board.bossLayer = board.monsterLayer = board.boomLayer = nullptr;
    gameData = nullptr;
    board.gameType = GameType::Unknown;
    status.comboCount = 0;
    cycle.idleSeconds = 0;
    board.balloonSpawners.clear();
    board.bossList.clear();
    board.boom = nullptr;
    board.sequenBoard = nullptr;
    hud.bossLabel = nullptr;
    board.balloonInterval = 1;
    status.limitLeft = 0;
    status.gameStatus = GameStatus::Playing;
    status.limitWarned = false;
    hud.targets.clear();
    status.monsterLeft = status.bossLeft = status.jellyLeft = status.balloonLeft = status.rockLeft = status.lettersLeft = 0;
    status.bonusCells.clear();
    hud.topPanel = hud.limitBox = nullptr;
    hud.limitLabel = nullptr;
    hud.scoreBar = nullptr;
    hud.starMarkers = {};
    hud.effectToggle = hud.musicToggle = nullptr;
    hud.resultPopup.reset();
    hud.itemBoard = nullptr;
    intro.tutorialStep = 0;
    intro.tutorialPending = false;
    intro.helpShowing = false;
    cycle.hammerArmed = false;
    tmpTimeCount = 0;
    hintCount = 0;
}

void GameScene::detachOverlayLayers() {
    engine::TMXTiledMap* map = gameData->tileMap.get();
    for (engine::TMXLayer* layer : {board.iceLayer, board.ropeLayer, board.balloonLayer}) {
        if (!layer) continue;
        engine::RefPtr<engine::TMXLayer> keep(layer);  // between its two parents
        map->removeChild(layer, false);
        layer->setAnchorPoint(engine::Vec2(0, 1));
        layer->setPosition(kMapOffset);
        board.boardLayer->addChild(layer, 40);
    }
    if (!board.balloonLayer) return;
    int spawner = getTileID("create_balloon");
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r)
            if (spawner && getMapBalloon(c, r) == spawner)
                board.balloonSpawners.emplace_back(CreateBalloon::create(c, r));
}

void GameScene::placePieces() {
    size_t nextLetter = 0;
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            int gid = getMapJewel(c, r);
            if (!gid) {
                board.jewelGrid[c][r] = nullptr;
                continue;
            }
            MapProperty* p = getPropertyMap(gid - 1);
            Jewel* j = nullptr;
            if (!p) {
                engine::log("level file: \"jewel\" tile %d at (%d, %d) has no tile properties", gid, c, r);
            } else if (p->name == "jewel") {
                // An "effect" up to 5 is the colour (0 a random one), above it the style.
                j = p->effect <= kinds::LAST_COLOUR ? addJewel(c, r, p->effect, PieceStyle::Plain, 0)
                                                    : addJewel(c, r, -1, toStyle(p->effect), 0);
            } else if (p->name == "rock") {
                j = addJewel(c, r, kinds::ROCK, PieceStyle::Plain, p->level);
            } else if (p->name == "jewel_word") {
                j = addJewel(c, r, kinds::RANDOM, PieceStyle::Plain, 0);
                if (j && gameData && nextLetter < gameData->letters.size()) {
                    j->letter = gameData->letters[nextLetter];
                    j->letterIndex = static_cast<int>(nextLetter++);
                    ++status.lettersLeft;
                    addLetterLabel(j);
                    engine::log("init %d %d %d %d =", c, r, j->kind, j->letterIndex);
                }
            } else {
                engine::log("level file: \"jewel\" tile %d (\"%s\") at (%d, %d) is not a piece", gid,
                            p->name.c_str(), c, r);
            }
            setTileIDJewel(j ? j->kind : 0, engine::Vec2(static_cast<float>(c), static_cast<float>(r)));
        }
    }
}

void GameScene::addBoardBacking() {
    // Under every cell of the field (no bar tile), below the tile map: the cell's backing
    // over a rim and an edge that reach past it, so all of them together draw the field's
    // frame, however the level shapes it.
    static const struct {
        const char* picture;
        int z;
    } kLayers[] = {{"game_ui/board_edge.png", 1}, {"game_ui/board_rim.png", 2}, {"game_ui/board_cell.png", 3}};
    for (const auto& layer : kLayers)
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 9; ++r) {
                if (getMapBar(c, r)) continue;
                engine::Sprite* s = engine::Sprite::create(layer.picture);
                if (!s) break;  // logged by the texture cache; the board plays without it
                s->setPosition(getPosition(c, r));
                board.boardLayer->addChild(s, layer.z);
            }
}

void GameScene::initLevel() {
    cycle.lockCount = 0;
    status.comboCount = 0;
    status.score = 0;
    board.rockDepth = 0;
    cycle.turnDone = false;
    srand48(game::randomSeed());
    for (auto& col : board.jewelGrid)
        for (Jewel* j : col)
            if (j) j->removeFromParent();
    board.bossList.clear();
    // Bomb and sequence strip, then the monsters and the boss, before the overlays move.
    createModeObjects();
    createMonsters();
    createBoss();
    detachOverlayLayers();
    if (isGameCountTime(gameData->type)) status.limitLeft = gameData->timeLimit;
    else if (isGameCountMove(gameData->type)) status.limitLeft = gameData->moveLimit;
    initProgressTime();
    placePieces();
    addBoardBacking();
    board.boardLayer->addChild(gameData->tileMap.get(), 10);
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r) {
            if (getMapMonster(c, r)) ++status.monsterLeft;
            if (getMapJelly(c, r)) ++status.jellyLeft;
        }
    cycle.selectedJewel.reset();
    // No move has been made yet, so there is no move for the obstacle step to answer:
    // spawners and monsters count moves from the first swap on.
    cycle.turnDone = true;
    scheduleUpdate();
}

void GameScene::createMonsters() {
    if (!board.monsterLayer) return;
    int none = getTileID("none");
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r) {
            if (!getMapMonster(c, r)) continue;
            // One monster per column; a further tile in the column still blocks and absorbs
            // hits but has no creature to kill.
            if (none) board.monsterLayer->setTileGID(none, engine::Vec2(c, r));
            Boss* monster = Boss::create();
            if (monster && monster->initBoss(Boss::TYPE_MONSTER)) {
                monster->scene = this;
                monster->setCell(c, r);
                monster->setPosition(getPosition(c, r));
                board.boardLayer->addChild(monster, 40);
                board.bossList.push_back(monster);
            }
            break;
        }
}
