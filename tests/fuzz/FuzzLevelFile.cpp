// A level file as the game reads it: the level rules over the whole text (XML, layers, CSV
// tile data, the map properties and the JSON texts inside them, checked with the shipped
// tile properties), then, for a level they pass, the level record's readers of its
// properties, as the loader would run them.
#include <rapidjson/document.h>

#include "engine/base/AutoreleasePool.h"
#include "game/board/GameData.h"
#include "game/board/LevelMap.h"
#include "game/board/LevelProblems.h"
#include "game/board/LevelValidator.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    static const std::string tiles = fuzz::shipped("tiled_properties.xml");
    std::string level = fuzz::text(data, size);
    levels::Problems problems;
    if (!levels::validateLevelText(level, "level.tmx", tiles, "tiled_properties.xml", 0, problems)) return 0;
    levels::LevelMap map;
    if (!map.parse(level, "level.tmx", 1000, problems)) return 0;
    GameData* record = GameData::create();
    auto prop = [&](const char* name) {
        const std::string* v = map.property(name);
        return v ? *v : std::string();
    };
    record->parseScores(prop("score"));
    record->parseStones(prop("level_stone"));
    record->parseJewelGoals(prop("jewels"));
    record->setWord(prop("word"));
    for (int depth = 0; depth < 4; ++depth) record->getLevelBox(depth);
    record->hasClearJewel();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
