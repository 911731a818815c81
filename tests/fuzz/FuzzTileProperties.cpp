// The tile-properties file: its reading and rules, then a shipped level checked against
// the tiles it defines (names, levels and effects the level rules look up).
#include "game/board/LevelMap.h"
#include "game/board/LevelProblems.h"
#include "game/board/LevelTileSet.h"
#include "game/board/LevelValidator.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string mineral = fuzz::shipped("map/map-13.tmx");
    static const std::string balloons = fuzz::shipped("map/map-7.tmx");
    std::string text = fuzz::text(data, size);
    levels::Problems problems;
    levels::TileSet tiles;
    tiles.parse(text, "tiled_properties.xml", problems);
    levels::validateTileSet(tiles, "tiled_properties.xml", problems);
    for (const std::string* level : {&mineral, &balloons}) {
        levels::LevelMap map;
        if (map.parse(*level, "level.tmx", tiles.count(), problems))
            levels::LevelValidator(tiles, problems).check(map, 0);
    }
    return 0;
}
