// The checks are grouped the way a level designer thinks about a level: what lies in
// which layer, the shape of the board and how it refills, the properties of the goal.
// Every check reports and goes on, so one run lists all slips.
#include "game/board/LevelValidator.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "engine/base/Json.h"
#include "game/board/LevelMap.h"
#include "game/board/LevelProblems.h"
#include "game/board/LevelRules.h"
#include "game/board/LevelTileSet.h"

namespace levels {

namespace {

constexpr int kCols = LevelMap::kCols;
constexpr int kRows = LevelMap::kRows;
// Star thresholds stay far enough below 2^31 that the star meter's percentages of them
// (a threshold times 100) cannot overflow.
constexpr int kMaxScore = 10000000;

// The field inside the ring is columns 1 to 8 and rows 1 to 9. A coordinate outside it answers
// false, so checkRefill can ask about a neighbour at column 0, column 9 or row 0 before it reads
// any layer there.
bool playable(int col, int row) { return col >= 1 && col <= 8 && row >= 1 && row <= 9; }

std::string propWhere(const std::string& name) { return "property \"" + name + "\""; }

// A JSON member that must be a whole number; reports and answers nullopt otherwise.
std::optional<int> jsonInt(const rapidjson::Value& object, const char* member, const std::string& context,
                           std::string& error) {
    // An array entry may be any JSON value, and rapidjson's member lookup asserts on a non-object
    // or a missing member, so both are tested before the lookup.
    if (!object.IsObject() || !object.HasMember(member)) {
        error = context + " lacks \"" + member + "\"";
        return std::nullopt;
    }
    const rapidjson::Value& v = object[member];
    // IsInt holds only for numbers stored as integers that fit an int: 3 passes, while 3.0, "3"
    // and 3000000000 are all reported.
    if (!v.IsInt()) {
        error = context + " member \"" + member + "\" is not a whole number";
        return std::nullopt;
    }
    return v.GetInt();
}

// Parses a property holding a JSON object with an array member; error text on failure.
const rapidjson::Value* jsonArray(rapidjson::Document& doc, const std::string& text, const char* member,
                                  std::string& error) {
    std::string why;
    if (!engine::parseJson(text, doc, &why)) {
        error = "is not a JSON object (" + why + ")";
        return nullptr;
    }
    if (!doc.IsObject()) {
        error = "is not a JSON object";
        return nullptr;
    }
    if (!doc.HasMember(member) || !doc[member].IsArray()) {
        error = std::string("has no \"") + member + "\" array";
        return nullptr;
    }
    // The result points into `doc`, so it is good only as long as the caller keeps `doc` alive and
    // does not parse into it again. That is why callers declare the document beside the pointer.
    return &doc[member];
}

}  // namespace

void LevelValidator::report(const LevelMap& map, const std::string& where, const std::string& what) {
    problems_.add(map.displayName(), where, what);
}

void LevelValidator::lint(const LevelMap& map, const std::string& where, const std::string& what) {
    problems_.addDesign(map.displayName(), where, what);
}

// The checks share no results; each reads the map afresh. They do lean on each other for
// reporting: checkGoal returns silently on a missing or unknown game type because checkProperties
// has already put a line in for it.
void LevelValidator::check(const LevelMap& map, int levelNumber) {
    checkLayers(map);
    checkBoard(map);
    checkRefill(map, levelNumber);
    checkProperties(map);
    checkGoal(map);
    checkTutorialTypes(map, levelNumber);
}

void LevelValidator::checkLayers(const LevelMap& map) {
    for (const LayerRule& rule : layerRules())
        if (rule.required && !map.hasLayer(rule.name)) {
            // Without bars the field is simply open; the game needs the other two.
            std::string where = std::string("layer \"") + rule.name + "\"";
            if (std::string_view(rule.name) == "map") lint(map, where, "missing (every level needs it)");
            else report(map, where, "missing (every level needs it)");
        }
    // This walks the layers the level really has, so a misspelt layer name is met here. It gets
    // one line and its cells are skipped, since there is no rule to hold them against.
    for (const auto& [name, grid] : map.layers()) {
        const std::string& layerName = name;  // clang 14 cannot capture a structured binding
        auto rule = std::find_if(layerRules().begin(), layerRules().end(),
                                 [&](const LayerRule& r) { return layerName == r.name; });
        if (rule == layerRules().end()) {
            lint(map, "layer \"" + name + "\"", "not a layer the game reads");
            continue;
        }
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kCols; ++col) {
                unsigned gid = grid[row * kCols + col];
                if (gid == 0) continue;
                const TileInfo* tile = tiles_.byGid(gid);
                if (!tile) {
                    report(map, cellWhere(name, col, row),
                           "unknown tile id " + std::to_string(gid) + " (not in tiled_properties.xml)");
                    continue;
                }
                // The rule lists tile names, not ids, so every tile that shares an allowed name
                // passes, whatever its level or effect.
                if (std::find(rule->tiles.begin(), rule->tiles.end(), tile->name) == rule->tiles.end())
                    report(map, cellWhere(name, col, row),
                           "tile \"" + tile->name + "\" does not belong in this layer");
            }
        }
    }
}

// The field's shape: a closed ring of bars, and cells whose layers agree with each other.
void LevelValidator::checkBoard(const LevelMap& map) {
    // An empty cell and an unknown tile id both give an empty name, so a comparison with a tile
    // name simply fails and no caller has to handle null. The unknown id itself is reported by
    // checkLayers.
    auto named = [&](const char* layer, int col, int row) -> std::string {
        const TileInfo* t = tiles_.byGid(map.gid(layer, col, row));
        return t ? t->name : "";
    };
    const std::string* type = map.property("game_type");
    // The mineral push lifts the whole field by a row; a bar inside it would have pieces
    // and rocks pushed into it.
    const bool mineral = type && *type == "mineral";
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            bool bar = map.gid("map", col, row) != 0;
            bool jewel = map.gid("jewel", col, row) != 0;
            bool monster = map.gid("monster", col, row) != 0;
            // The ring has rules of its own, opposite to those inside: here a bar is wanted,
            // further down a bar is an obstacle. The `continue` at the end of this branch keeps
            // the inner rules from judging ring cells.
            if (isBorder(col, row)) {
                // A fall or a diagonal slide would carry pieces off the field otherwise.
                if (!bar) lint(map, cellWhere("map", col, row), "the border ring must be bars");
                // The game never moves a piece there nor counts one there as on the board.
                for (const char* layer : {"jewel", "gen", "ice", "rope", "jelly", "monster"})
                    if (map.gid(layer, col, row))
                        lint(map, cellWhere(layer, col, row), "outside the playable field");
                continue;
            }
            if (mineral && bar)
                report(map, cellWhere("map", col, row),
                       "a mineral level has no bars inside the playable field (the push shifts the whole field)");
            // A piece placed on a bar or a monster just stays there, blocked; an entry under a
            // bar waits for a piece it can never place, and the board never comes to rest.
            if (jewel && bar) lint(map, cellWhere("jewel", col, row), "a piece on a bar cell");
            if (jewel && monster) lint(map, cellWhere("jewel", col, row), "a piece on a monster cell");
            if (bar && map.gid("gen", col, row)) report(map, cellWhere("gen", col, row), "an entry on a bar cell");
            // Ice or rope over an empty cell or over a rock is reported; over a letter jewel it
            // passes. A jewel cell with an unknown tile id also counts as covered, so that one
            // slip in the jewel layer does not bring a second line here.
            for (const char* layer : {"ice", "rope"})
                if (map.gid(layer, col, row) && (!jewel || named("jewel", col, row) == "rock"))
                    lint(map, cellWhere(layer, col, row), "must cover a jewel");
            if (map.gid("jelly", col, row) && (bar || monster))
                lint(map, cellWhere("jelly", col, row), "under a bar or a monster it can never be cleared");
            if (monster && bar) lint(map, cellWhere("monster", col, row), "a monster on a bar cell");
        }
    }
    // The count takes in all rows, the ring's too, and gives one line per column: monsters at rows
    // 2 and 5 of column 3 make a single line for column 3.
    for (int col = 0; col < kCols; ++col) {
        int monsters = 0;
        for (int row = 0; row < kRows; ++row)
            if (map.gid("monster", col, row)) ++monsters;
        if (monsters > 1)
            lint(map, "layer \"monster\" column " + std::to_string(col),
                   "at most one monster per column (the game makes only the topmost)");
    }
}

// Every open cell must get a piece again after it is cleared: straight down from an
// entry cell, or diagonally from a neighbour above that itself gets pieces.
void LevelValidator::checkRefill(const LevelMap& map, int levelNumber) {
    // The entry cells are copied into a grid of their own, so that the changes for level 1 below
    // can be made without touching the map.
    std::array<bool, kCols * kRows> gen{};
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) gen[row * kCols + col] = map.gid("gen", col, row) != 0;
    if (levelNumber == 1) {
        // The tutorial opens these entries after its seventh swap.
        for (int col = 2; col <= 7; ++col) gen[2 * kCols + col] = true;
        // Column 1, row 7 is not taken as an entry on this level even when the layer has one
        // there, so that cell must be fed from the row above like any other.
        gen[7 * kCols + 1] = false;
    }
    // playable() must come first: it stops the test before the layers are read at a coordinate
    // outside the field. Bars and monsters both close a cell, so pieces neither rest there nor
    // pass through.
    auto open = [&](int col, int row) {
        return playable(col, row) && !map.gid("map", col, row) && !map.gid("monster", col, row);
    };
    std::array<bool, kCols * kRows> fed{};
    bool changed = true;
    // Cells are marked as fed until a pass changes nothing. Each cell looks only at itself and the
    // row above, and rows go from top to bottom, so with one entry at column 4, row 1 and no
    // obstacles the first pass marks columns 3 to 5 of row 2, then 2 to 6 of row 3. A pass that
    // marks nothing ends the loop.
    while (changed) {
        changed = false;
        for (int row = 1; row <= 9; ++row) {
            for (int col = 1; col <= 8; ++col) {
                if (!open(col, row) || fed[row * kCols + col]) continue;
                // Row 0 is not playable, so a cell in row 1 can be fed only by being an entry
                // itself.
                bool f = gen[row * kCols + col] || (open(col, row - 1) && fed[(row - 1) * kCols + col]);
                // A cell under a bar can still be fed from the side: with a bar at column 4, row
                // 3, the cell at column 4, row 4 gets pieces if column 3 or column 5 of row 3 is
                // open and fed.
                for (int side : {-1, 1})
                    f = f || (open(col + side, row - 1) && fed[(row - 1) * kCols + col + side]);
                if (f) fed[row * kCols + col] = changed = true;
            }
        }
    }
    // What is left open but unfed is reported under the layer the designer would look at: "jewel"
    // when the cell starts with a piece, "gen" when it starts empty.
    for (int row = 1; row <= 9; ++row)
        for (int col = 1; col <= 8; ++col)
            if (open(col, row) && !fed[row * kCols + col])
                lint(map, cellWhere(map.gid("jewel", col, row) ? "jewel" : "gen", col, row),
                       map.gid("jewel", col, row)
                           ? "no \"gen\" cell above can refill it once it is cleared"
                           : "starts empty and no \"gen\" cell above can fill it");
}

// The properties the level's type reads are there and well-formed; nothing else is set.
void LevelValidator::checkProperties(const LevelMap& map) {
    const std::string* type = map.property("game_type");
    // `rule` stays null for a missing or an unknown type. The score is still checked after that,
    // because it is judged the same way for every type.
    const TypeRule* rule = type ? typeRule(*type) : nullptr;
    if (!type) report(map, propWhere("game_type"), "missing");
    else if (!rule) report(map, propWhere("game_type"), "unknown game type \"" + *type + "\"");

    if (const std::string* score = map.property("score")) {
        rapidjson::Document doc;
        std::string error;
        const rapidjson::Value* arr = jsonArray(doc, *score, "score", error);
        // `error` already holds the reason when `arr` is null. A wrong size sets it too, which
        // keeps the comparison below from reading an element that is not there.
        if (arr && arr->Size() != 3) error = "\"score\" must hold three thresholds";
        if (arr && error.empty()) {
            // Several bad thresholds set the same text again, so the property still gets one line.
            for (const auto& v : arr->GetArray())
                if (!v.IsInt() || v.GetInt() <= 0 || v.GetInt() > kMaxScore)
                    error = "thresholds must be whole numbers from 1 to " + std::to_string(kMaxScore);
            // GetInt may be called here only because the loop above left `error` empty, which
            // proves all three are integers. The rise must be strict: 1000, 2000, 3000 passes and
            // 1000, 1000, 3000 does not.
            if (error.empty() && !((*arr)[0].GetInt() < (*arr)[1].GetInt() && (*arr)[1].GetInt() < (*arr)[2].GetInt()))
                error = "thresholds must rise (one star < two stars < three stars)";
        }
        if (!error.empty()) report(map, propWhere("score"), error);
    } else {
        report(map, propWhere("score"), "missing");
    }
    // From here on everything depends on which properties the type reads, so without a rule there
    // is nothing to compare with. Past this line `type` is not null either.
    if (!rule) return;

    // `known` serves twice: a property outside it gets a design line, and the value checks further
    // down skip such a property instead of judging a number that the type does not read.
    std::set<std::string> known = {"game_type", "score"};
    for (const std::string& name : rule->required) {
        known.insert(name);
        if (!map.property(name)) report(map, propWhere(name), "missing (a \"" + *type + "\" level reads it)");
    }
    for (const std::string& name : rule->optional) known.insert(name);
    for (const auto& [name, value] : map.properties())
        if (!known.count(name)) lint(map, propWhere(name), "not read on a \"" + *type + "\" level");

    auto whole = [&](const char* name, int min, int max) {
        const std::string* text = map.property(name);
        // An absent property is passed over here because the loop over the required names has
        // already reported it, and an absent optional one is no slip.
        if (!text || !known.count(name)) return;
        std::optional<int> v = parseWhole(*text);
        if (!v || *v < min || *v > max)
            report(map, propWhere(name), "must be a whole number from " + std::to_string(min) + " to " +
                                             std::to_string(max) + " (found \"" + *text + "\")");
    };
    // Both limits are allowed values: "move" may be 1 or 999, but 0 and 1000 are reported. Of
    // these properties only "count_sequen" may be 0.
    whole("move", 1, 999);
    whole("game_time", 1, 9999);
    whole("count_rock", 1, 9999);
    whole("count_balloon", 1, 999);
    whole("turn_create", 1, 99);
    whole("count_sequen", 0, 99);
    // Each sequence holds distinct kinds drawn from the five colours.
    whole("count_jewels", 1, 5);

    if (const std::string* jewels = map.property("jewels"); jewels && known.count("jewels")) {
        rapidjson::Document doc;
        std::string error;
        const rapidjson::Value* arr = jsonArray(doc, *jewels, "jewels", error);
        if (arr && arr->Empty()) error = "\"jewels\" is empty: the level would be won at once";
        // The loop stops at the first faulty entry, because `error` is part of its condition; it
        // also does not start when the array is missing or empty. The line therefore names one
        // entry, counted from 0.
        for (rapidjson::SizeType i = 0; arr && error.empty() && i < arr->Size(); ++i) {
            std::string ctx = "entry " + std::to_string(i);
            // Each member is read only if the one before it was good, so `error` keeps the first
            // cause. A value in `e` then means that `t` and `c` have one as well, which makes the
            // dereferences below valid.
            auto t = jsonInt((*arr)[i], "type", ctx, error);
            auto c = t ? jsonInt((*arr)[i], "count", ctx, error) : std::nullopt;
            auto e = c ? jsonInt((*arr)[i], "effect", ctx, error) : std::nullopt;
            if (!e) break;
            if (*t < 1 || *t > 5) error = ctx + ": type must be a colour 1 to 5";
            else if (*c < 1 || *c > 9999) error = ctx + ": count must be from 1 to 9999";
            else if (*e != 0 && *e != 50 && *e != 60 && *e != 70 && *e != 80)
                error = ctx + ": effect must be 0, 50, 60, 70 or 80";
        }
        if (!error.empty()) report(map, propWhere("jewels"), error);
    }
    if (const std::string* stones = map.property("level_stone"); stones && known.count("level_stone")) {
        rapidjson::Document doc;
        std::string error;
        // The array's member is called "level" although the property is "level_stone". An empty
        // array is accepted here, unlike in "jewels"; validateTileSet makes sure that a level 1
        // rock exists for that case.
        const rapidjson::Value* arr = jsonArray(doc, *stones, "level", error);
        for (rapidjson::SizeType i = 0; arr && error.empty() && i < arr->Size(); ++i) {
            std::string ctx = "entry " + std::to_string(i);
            auto lv = jsonInt((*arr)[i], "lv", ctx, error);
            auto depth = lv ? jsonInt((*arr)[i], "depth", ctx, error) : std::nullopt;
            auto pct = depth ? jsonInt((*arr)[i], "percent", ctx, error) : std::nullopt;
            if (!pct) break;
            // gidOf answers 0 when no rock tile has this level, so an entry can name only stone
            // levels that the tile-properties file defines.
            if (!tiles_.gidOf("rock", *lv)) error = ctx + ": no \"rock\" tile of level " + std::to_string(*lv);
            else if (*depth < 0 || *depth > 9999) error = ctx + ": depth must be from 0 to 9999";
            else if (*pct < 0 || *pct > 100) error = ctx + ": percent must be 0 to 100";
        }
        if (!error.empty()) report(map, propWhere("level_stone"), error);
    }
    if (const std::string* word = map.property("word"); word && known.count("word")) {
        std::vector<std::string> letters;
        if (word->empty()) report(map, propWhere("word"), "must not be empty");
        else if (!splitLetters(*word, letters))
            report(map, propWhere("word"), "one letter per character (UTF-8, no blanks or control characters)");
    }
}

// The board holds what the goal needs, and no enemy that another goal would leave alone.
void LevelValidator::checkGoal(const LevelMap& map) {
    const std::string* typePtr = map.property("game_type");
    if (!typePtr || !typeRule(*typePtr)) return;
    const std::string& type = *typePtr;
    // The layer is part of the key, so a tile name used in two layers is counted separately: two
    // rocks in the jewel layer make "jewel/rock" 2.
    std::map<std::string, int> count;  // "layer/name" -> cells
    std::vector<std::pair<int, int>> destroys, sources;
    for (const auto& [layer, grid] : map.layers()) {
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kCols; ++col) {
                const TileInfo* t = tiles_.byGid(grid[row * kCols + col]);
                // An empty cell and an unknown id both end here; checkLayers reports the unknown
                // ones.
                if (!t) continue;
                ++count[layer + "/" + t->name];
                if (layer != "balloon") continue;
                if (t->name == "destroy_balloon") destroys.push_back({col, row});
                // A spawner sends its balloon into the cell above it.
                if (t->name == "create_balloon") sources.push_back({col, row});
                // Rows grow downwards, and a source reaches the rows above the one stored. A
                // spawner at row 9 is stored as 9 and covers row 8 and up; a balloon at row 5 is
                // stored as 6 and so covers row 5 and up.
                if (t->name == "balloon") sources.push_back({col, row + 1});
            }
        }
    }
    // The key is looked up before it is indexed because a map's operator[] would insert a zero
    // entry for each name asked about.
    auto cells = [&](const std::string& key) { return count.count(key) ? count[key] : 0; };
    // `need`: the goal cannot be played otherwise; `tidy`: something the goal leaves alone.
    auto need = [&](bool ok, const std::string& where, const std::string& what) {
        if (!ok) report(map, where, what);
    };
    auto tidy = [&](bool ok, const std::string& where, const std::string& what) {
        if (!ok) lint(map, where, what);
    };
    int bombs = cells("boom/boom"), bosses = cells("boss/boss"), monsters = cells("monster/monster");
    int letters = cells("jewel/jewel_word");
    if (type == "clear_boom") need(bombs == 1, "layer \"boom\"", "a bomb level has exactly one bomb (found " + std::to_string(bombs) + ")");
    else tidy(bombs == 0, "layer \"boom\"", "a bomb on a \"" + type + "\" level");
    if (type == "clear_boss") {
        // Without a boss the level is never won, and plays out to its loss.
        tidy(bosses == 1, "layer \"boss\"", "a boss level has exactly one boss (found " + std::to_string(bosses) + ")");
        need(monsters == 0, "layer \"monster\"", "a boss level has no monsters (the boss must come first in the list)");
    } else {
        tidy(bosses == 0, "layer \"boss\"", "a boss on a \"" + type + "\" level");
    }
    if (type == "clear_monster") need(monsters > 0, "layer \"monster\"", "a monster level needs monsters");
    if (type == "clear_jelly") {
        int jelly = cells("jelly/jelly");
        need(jelly > 0, "layer \"jelly\"", "a jelly level needs jelly");
    }
    if (type == "mineral") {
        int rocks = 0;
        for (const auto& [key, n] : count)
            if (key == "jewel/rock") rocks += n;
        tidy(rocks > 0, "layer \"jewel\"", "a mineral level needs rocks");
    }
    if (type == "clear_word") {
        const std::string* word = map.property("word");
        std::vector<std::string> split;
        // A missing word or one that does not split is left to checkProperties. The cells are
        // compared with the number of split letters and not with the word's length, as one UTF-8
        // letter may take several bytes: a word of three letters needs three cells.
        if (word && splitLetters(*word, split))
            need(letters == static_cast<int>(split.size()), "layer \"jewel\"",
                 "needs one \"jewel_word\" cell per letter of \"" + *word + "\" (found " + std::to_string(letters) + ")");
    } else {
        tidy(letters == 0, "layer \"jewel\"", "letter jewels on a \"" + type + "\" level");
    }
    if (type == "clear_balloon") {
        need(!sources.empty(), "layer \"balloon\"", "a balloon level needs balloons or spawners");
        for (std::pair<int, int> cell : destroys) {
            // A cell counts as reached when a source in the same column is stored at a greater
            // row: a spawner at column 3, row 7 reaches column 3, row 4, but not row 8 and no cell
            // of column 4.
            bool reached = std::any_of(sources.begin(), sources.end(), [&](std::pair<int, int> s) {
                return s.first == cell.first && s.second > cell.second;
            });
            tidy(reached, cellWhere("balloon", cell.first, cell.second),
                 "no balloon or spawner below can reach this cell");
        }
    } else {
        tidy(destroys.empty(), "layer \"balloon\"", "\"destroy_balloon\" cells only matter on a \"clear_balloon\" level");
    }
}

// Levels 2 and 7 carry tutorials about jelly and about the forbidden balloon cells.
void LevelValidator::checkTutorialTypes(const LevelMap& map, int levelNumber) {
    const std::string* type = map.property("game_type");
    // A missing type fails this test as well, so such a level gets this design line besides the
    // build problem from checkProperties.
    if (levelNumber == 2 && (!type || *type != "clear_jelly"))
        lint(map, propWhere("game_type"), "level 2 teaches jelly: it must be \"clear_jelly\"");
    if (levelNumber == 7) {
        bool forbidden = false;
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col) {
                const TileInfo* t = tiles_.byGid(map.gid("balloon", col, row));
                if (t && t->name == "destroy_balloon") forbidden = true;
            }
        // Both conditions share one line: the right type without a forbidden cell is reported just
        // like the cells on a level of another type.
        if (!type || *type != "clear_balloon" || !forbidden)
            lint(map, "layer \"balloon\"",
                   "level 7 teaches the forbidden cells: it must be \"clear_balloon\" with \"destroy_balloon\" cells");
    }
}

bool validateTileSet(const TileSet& tiles, const std::string& displayName, Problems& problems) {
    // `problems` may already hold lines from earlier work, so the answer comes from comparing
    // counts: with 3 build problems before and 3 after, the tile set passes.
    size_t before = problems.buildCount();
    for (const char* name : {"jewel", "rock", "jewel_word", "none", "create_balloon", "destroy_balloon",
                             "balloon", "ice", "rope", "jelly", "monster", "boss", "boom", "gen", "bar"})
        if (!tiles.gidOf(name)) problems.add(displayName, "", std::string("no tile named \"") + name + "\"");
    // If no tile is named "jewel", gidOf gives 0 and byGid(0) gives null, so this test is skipped
    // and the loop above has reported the name once.
    if (const TileInfo* first = tiles.byGid(tiles.gidOf("jewel")); first && first->effect != 0)
        problems.add(displayName, "", "the first \"jewel\" tile must be the random one (effect 0)");
    // A rock whose level comes from an empty stone table is of level 1.
    if (tiles.gidOf("rock") && !tiles.gidOf("rock", 1))
        problems.add(displayName, "", "no \"rock\" tile of level 1 (a rock drawn from no stone table has it)");
    // GIDs run from 1 to count() inclusive, so byGid finds a tile each time and `t` needs no null
    // test. The message gives the local id, as in the file: GID 1 is reported as tile 0.
    for (int gid = 1; gid <= tiles.count(); ++gid) {
        const TileInfo* t = tiles.byGid(static_cast<unsigned>(gid));
        int e = t->effect;
        if (t->name == "jewel" && !((e >= 0 && e <= 5) || e == 50 || e == 60 || e == 70 || e == 80))
            problems.add(displayName, "tile " + std::to_string(gid - 1),
                         "a \"jewel\" tile's effect is a colour 0 to 5 or a style 50, 60, 70 or 80");
    }
    return problems.buildCount() == before;
}

bool validateLevelText(const std::string& levelText, const std::string& levelName, const std::string& tilesText,
                       const std::string& tilesName, int levelNumber, Problems& problems) {
    size_t before = problems.buildCount();
    TileSet tiles;
    // The tile set has to be sound before the level is looked at, since nearly every level check
    // looks tiles up in it. The order inside the condition matters too: validateTileSet runs only
    // on a file that parsed.
    if (!tiles.parse(tilesText, tilesName, problems) || !validateTileSet(tiles, tilesName, problems)) return false;
    LevelMap map;
    // The validator keeps references to `tiles` and `problems`, so it is made and used within this
    // one statement while both are alive.
    if (map.parse(levelText, levelName, tiles.count(), problems)) LevelValidator(tiles, problems).check(map, levelNumber);
    return problems.buildCount() == before;
}

}  // namespace levels
