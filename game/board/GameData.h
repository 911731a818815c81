// The record of the level being played, filled from the level file's map properties.
//
// The JSON-valued properties ("score", "level_stone", "jewels") are parsed here so that a
// malformed level file is reported once, naming the property, instead of half-loading.
// The goal widgets point into `jewelGoals`, so the records live as long as this object.
#pragma once
#include <array>
#include <string>
#include <vector>
#include "engine/base/Ref.h"
#include "game/board/GameJewel.h"
#include "game/board/GameTypes.h"
#include "game/board/LevelStone.h"

#include "engine/tilemap/TMXTiledMap.h"

class GameData : public engine::Ref {
public:
    static GameData* create() { return engine::createAutoreleased<GameData>(); }
    bool init() { return true; }

    void setTileMap(engine::TMXTiledMap* map);

    // Each parser logs one line naming the property and returns false on a bad text.
    bool parseScores(const std::string& json);
    bool parseStones(const std::string& json);
    bool parseJewelGoals(const std::string& json);
    void setWord(const std::string& text);

    // True while some goal still has a count above 0.
    bool hasClearJewel() const;
    // The rock level for a new rock at this push depth, drawn from the stone table.
    int getLevelBox(int depth) const;

    engine::RefPtr<engine::TMXTiledMap> tileMap;
    std::string gameType;  // "game_type" as the file has it (the dump shows it)
    GameType type = GameType::Unknown;  // parsed from it once, when the file is read
    std::array<int, 3> starScores{};
    int timeLimit = 0;
    std::vector<engine::RefPtr<LevelStone>> stones;
    std::vector<engine::RefPtr<GameJewel>> jewelGoals;
    std::vector<std::string> letters;
    std::string word;
    int moveLimit = 0;
};
