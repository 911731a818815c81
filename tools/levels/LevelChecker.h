// The level checker: the game's own level rules (game/board/LevelValidator.h), and what
// only a designer's tool can check — that the tutorial pages of level 1 work on its board,
// that the shipped files are numbered without gaps, and that map.json places each once.
// Each broken rule is one problem line.
#pragma once

#include <string>
#include <vector>

namespace levels {

class LevelMap;
class Problems;
class TileSet;

class LevelChecker {
public:
    LevelChecker(const TileSet& tiles, Problems& problems) : tiles_(tiles), problems_(problems) {}

    // `levelNumber` is N of "map-N.tmx", or 0 for a file named otherwise (then the
    // level-specific tutorial rules are skipped).
    void check(const LevelMap& map, int levelNumber);

private:
    const TileSet& tiles_;
    Problems& problems_;
};

// N of a file named "map-N.tmx" (any directory), else 0.
int levelNumberOf(const std::string& path);

// The shipped levels of a data directory: map/map-1.tmx, map-2.tmx, ... up to the first
// missing number. Files beyond a gap are reported (the game would never open them).
std::vector<std::string> shippedLevels(const std::string& dataDir, Problems& problems);

// map.json must place levels 1..levelCount, once each, in level order, on the map.
void checkMapJson(const std::string& path, const std::string& displayName, int levelCount,
                  Problems& problems);
void checkMapJsonText(const std::string& text, const std::string& displayName, int levelCount,
                      Problems& problems);

// The whole `check` command: the tile properties of `dataDir`, then each file (all
// shipped levels and map.json when `files` is empty). False when anything failed.
bool checkLevels(const std::string& dataDir, const std::vector<std::string>& files,
                 Problems& problems);

}  // namespace levels
