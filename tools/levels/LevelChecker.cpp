// The level rules are the game's own (LevelValidator); the checker adds the tutorial
// replay of level 1, the numbering of the shipped files and map.json.
#include "tools/levels/LevelChecker.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "engine/base/Json.h"
#include "game/board/LevelMap.h"
#include "game/board/LevelProblems.h"
#include "game/board/LevelRules.h"
#include "game/board/LevelTileSet.h"
#include "game/board/LevelValidator.h"
#include "tools/levels/TutorialCheck.h"

namespace levels {

// Problems are collected rather than thrown, so one run can report several. A levelNumber of 0,
// which levelNumberOf gives for files not named like a shipped level, still gets the ordinary
// rules but never the tutorial replay.
void LevelChecker::check(const LevelMap& map, int levelNumber) {
    LevelValidator(tiles_, problems_).check(map, levelNumber);
    if (levelNumber == 1) {
        std::string error;
        if (!replayTutorial(map, tiles_, error)) problems_.add(map.displayName(), "tutorial", error);
    }
}

// Returns 0 for any name that is not "map-", a positive whole number and ".tmx". The two fixed
// parts take 8 characters, so a longer name is needed to hold a number, and checking that first
// keeps the substr offsets in range. "map-12.tmx" has 10 characters, so 2 are taken from position
// 4, giving 12.
int levelNumberOf(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    if (name.rfind("map-", 0) != 0 || name.size() <= 8 || name.substr(name.size() - 4) != ".tmx") return 0;
    std::optional<int> n = parseWhole(name.substr(4, name.size() - 8));
    return n && *n > 0 ? *n : 0;
}

std::vector<std::string> shippedLevels(const std::string& dataDir, Problems& problems) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    fs::path dir = fs::path(dataDir) / "map";
    // Counts up instead of listing the directory, so the result is in level order, with level n at
    // index n - 1, and ends at the first missing number.
    for (int n = 1;; ++n) {
        fs::path file = dir / ("map-" + std::to_string(n) + ".tmx");
        if (!fs::exists(file)) break;
        files.push_back(file.string());
    }
    std::error_code ec;
    // The second pass finds files the count never reached. With map-1, map-2 and map-4 the list
    // holds two files, and 4 is reported because it is above 3. A .tmx file whose name gives no
    // level number is reported too.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        int n = levelNumberOf(entry.path().string());
        if (n > static_cast<int>(files.size()) + 1 || (n == 0 && entry.path().extension() == ".tmx"))
            problems.add(entry.path().string(), "", "not reachable: levels are numbered 1, 2, ... without gaps");
    }
    // A directory that cannot be opened gives an empty loop and sets ec, so it is reported here
    // and not as a directory without levels.
    if (ec) problems.add(dir.string(), "", "cannot list the level directory: " + ec.message());
    else if (files.empty()) problems.add(dir.string(), "", "holds no map-1.tmx");
    return files;
}

void checkMapJson(const std::string& path, const std::string& displayName, int levelCount, Problems& problems) {
    std::ifstream in(path);
    if (!in) {
        problems.add(displayName, "", "cannot read");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    checkMapJsonText(text.str(), displayName, levelCount, problems);
}

void checkMapJsonText(const std::string& text, const std::string& displayName, int levelCount, Problems& problems) {
    rapidjson::Document doc;
    // The order of these tests matters: each one makes the next lookup valid, since rapidjson must
    // not be asked for a member of a non-object or for an element past the end.
    if (!engine::parseJson(text, doc) || !doc.IsObject() || !doc.HasMember("layers") || !doc["layers"].IsArray() ||
        doc["layers"].Size() < 2 || !doc["layers"][1].IsObject() || !doc["layers"][1].HasMember("objects") ||
        !doc["layers"][1]["objects"].IsArray()) {
        problems.add(displayName, "", "must be a JSON object whose \"layers\"[1] has an \"objects\" array");
        return;
    }
    // The number expected at this place in the list. It moves on for each entry with a valid
    // number, even a repeated or misplaced one, but not for skipped entries. The order 1, 3, 2
    // therefore gives two reports: 3 where 2 was expected, then 2 where 3 was.
    int next = 1;
    std::set<int> seen;
    for (const auto& obj : doc["layers"][1]["objects"].GetArray()) {
        if (!obj.IsObject() || !obj.HasMember("name") || !obj["name"].IsString()) {
            problems.add(displayName, "object " + std::to_string(next), "needs a \"name\" string");
            continue;
        }
        std::string name = obj["name"].GetString();
        if (name.empty()) continue;  // skipped by the map
        std::string where = "level \"" + name + "\"";
        std::optional<int> n = parseWhole(name);
        if (!n || *n < 1) {
            problems.add(displayName, where, "name must be a level number");
            continue;
        }
        // The number is recorded before the position is looked at, so a level with bad coordinates
        // is not also reported as missing below.
        if (!seen.insert(*n).second) problems.add(displayName, where, "listed twice");
        else if (*n != next) problems.add(displayName, where, "out of order: level " + std::to_string(next) + " must come here");
        ++next;
        // IsInt is false for a value written with a decimal point, so 12.0 is refused as well.
        if (!obj.HasMember("x") || !obj["x"].IsInt() || !obj.HasMember("y") || !obj["y"].IsInt()) {
            problems.add(displayName, where, "needs whole-number \"x\" and \"y\"");
            continue;
        }
        int x = obj["x"].GetInt(), y = obj["y"].GetInt();
        // y counts down from the top of the 12480-point map; y 0 or less is never shown.
        if (x < 40 || x > 600 || y <= 100 || y >= 12480)
            problems.add(displayName, where, "position (" + std::to_string(x) + ", " + std::to_string(y) +
                                                 ") is off the map (x 40..600, y 101..12479)");
    }
    // Compares both ways: levels without a map entry, then entries without a level. With 3 levels
    // and entries 1, 2 and 4, level 3 is missing from the map and level 4 has no file.
    for (int n = 1; n <= levelCount; ++n)
        if (!seen.count(n)) problems.add(displayName, "level \"" + std::to_string(n) + "\"", "missing from the map");
    for (int n : seen)
        if (n > levelCount) problems.add(displayName, "level \"" + std::to_string(n) + "\"", "has no level file");
}

// An empty file list means the whole shipped set, including map.json. With named files only those
// levels are checked, as their number says nothing about how many entries the map should have.
bool checkLevels(const std::string& dataDir, const std::vector<std::string>& files, Problems& problems) {
    namespace fs = std::filesystem;
    // The caller's list may already hold problems, so success means that this call added none, not
    // that the list is empty.
    size_t before = problems.count();
    TileSet tiles;
    std::string tilesPath = (fs::path(dataDir) / "tiled_properties.xml").string();
    // Loading and checking the maps both depend on the tile set, so nothing further is tried
    // without it.
    if (!tiles.load(tilesPath, tilesPath, problems)) return false;
    validateTileSet(tiles, tilesPath, problems);

    std::vector<std::string> list = files;
    // Must be noted before list is filled in, because afterwards the two cases look the same.
    bool all = list.empty();
    if (all) list = shippedLevels(dataDir, problems);
    for (const std::string& file : list) {
        LevelMap map;
        // A map that fails to load is skipped, and the remaining files are still checked. It still
        // counts in list.size(), so its map.json entry is not reported as having no level file.
        if (!map.load(file, file, tiles.count(), problems)) continue;
        LevelChecker(tiles, problems).check(map, levelNumberOf(file));
    }
    if (all) {
        std::string json = (fs::path(dataDir) / "map.json").string();
        checkMapJson(json, json, static_cast<int>(list.size()), problems);
    }
    return problems.count() == before;
}

}  // namespace levels
