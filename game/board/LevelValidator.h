// The rules a level must follow for the game to build and play it: layers and the tiles
// allowed in each, the bar ring around the field, how empty cells get filled, the map
// properties of its game type with the ranges their numbers may take, and the enemies,
// balloons and letters the goal needs. Each broken rule is one problem line naming the
// file, the property or cell, and what is wrong.
//
// The game's level loader refuses a level with any build problem (it is never half-built);
// the level checker `pebblequest-levels check` runs the same rules (plus the tutorial pages
// of level 1) and fails on design problems too (see LevelProblems.h), so a level that
// passes the checker is one the game builds, and a level the game refuses fails the checker
// with the same line.
#pragma once

#include <string>

namespace levels {

class LevelMap;
class Problems;
class TileSet;

class LevelValidator {
public:
    LevelValidator(const TileSet& tiles, Problems& problems) : tiles_(tiles), problems_(problems) {}

    // `levelNumber` is the level's number, or 0 when it has none (a file named otherwise):
    // levels 1, 2 and 7 carry tutorial rules.
    void check(const LevelMap& map, int levelNumber);

private:
    void checkLayers(const LevelMap& map);
    void checkBoard(const LevelMap& map);
    void checkRefill(const LevelMap& map, int levelNumber);
    void checkProperties(const LevelMap& map);
    void checkGoal(const LevelMap& map);
    void checkTutorialTypes(const LevelMap& map, int levelNumber);
    void report(const LevelMap& map, const std::string& where, const std::string& what);  // build problem
    void lint(const LevelMap& map, const std::string& where, const std::string& what);    // design problem

    const TileSet& tiles_;
    Problems& problems_;
};

// The names the game looks tiles up by must all be there, and the first "jewel" tile must
// be the random one; false (reported) otherwise.
bool validateTileSet(const TileSet& tiles, const std::string& displayName, Problems& problems);

// The whole check of one level from the two texts: the tile-properties file, then the
// level file. True when no build problem was found (design problems are in `problems` too).
bool validateLevelText(const std::string& levelText, const std::string& levelName, const std::string& tilesText,
                       const std::string& tilesName, int levelNumber, Problems& problems);

}  // namespace levels
