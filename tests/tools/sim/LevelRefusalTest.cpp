// Bad level files through the whole program: each is refused before anything is built, with
// exit status 2 and one line naming the file, the property or cell, and what is wrong — the
// first problem the level rules found, which `pebblequest-levels check` prints as well. The
// designer's rules (a cell no entry refills, a missing border ring, ...) fail the checker with
// their line while the game plays the level.
// One case per message of the rules, among them the inputs that used to crash (a rock level
// with no tile, a "score" nested 100,000 deep, numbers whose arithmetic overflowed) and the
// nonsense that used to be played (negative moves, an empty goal, an entry under a bar, a
// word split by bytes).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/board/LevelProblems.h"
#include "game/board/LevelValidator.h"
#include "tests/tools/sim/SimHarness.h"

namespace {

namespace fs = std::filesystem;
using simtest::runSim;

// A level file made from parts: every case starts from one good level and changes one thing.
struct Level {
    // Pasted raw after "<map ". A case that tests one attribute replaces the whole string, so it
    // has to restate the attributes it is not testing or another problem would be reported first.
    std::string mapAttrs = R"(version="1.8" orientation="orthogonal" renderorder="right-down" width="10" height="11" tilewidth="77" tileheight="77" infinite="0")";
    // With firstgid 1 the numbers in the layers are the tile ids themselves, 1 to 36. The picture
    // size follows from the tile size: 8 columns x 77 = 616 and 5 rows x 77 = 385.
    std::string tileset = R"(<tileset firstgid="1" name="map" tilewidth="77" tileheight="77" tilecount="36" columns="8"><image source="../map.png" width="616" height="385"/></tileset>)";
    // A vector of pairs, not a map: it keeps the order in which the properties are written, and it
    // can hold the same name twice, which "property_twice" needs.
    std::vector<std::pair<std::string, std::string>> props = {
        {"game_type", "clear_jewel"},
        {"score", R"({"score":[1300,2600,3900]})"},
        {"move", "20"},
        {"jewels", R"({"jewels":[{"type":2,"count":15,"effect":0}]})"},
    };
    // Layer name to its 110 cells, row by row: cell (c,r) is at r * 10 + c, so (4,9) is at 94. The
    // map sorts by name, so the good level writes gen, jewel, map.
    std::map<std::string, std::vector<unsigned>> layers;
    // Written as it stands after the layers, for what the members above cannot express: a second
    // layer of one name, another size or encoding, an element that is no layer.
    std::string extra;  // raw XML appended inside <map>

    // Builds a board with no problems: a ring of bars around a field of 8 x 9 cells (columns 1 to
    // 8, rows 1 to 9), a jewel on each field cell, and an entry on each cell of the field's top
    // row.
    Level() {
        std::vector<unsigned> bar(110, 0), jewel(110, 0), gen(110, 0);
        for (int r = 0; r < 11; ++r)
            for (int c = 0; c < 10; ++c) {
                // Bar and jewel exclude each other, so no cell starts with a piece on a bar. A
                // case that puts a bar into the field has to clear the jewel there itself, unless
                // that clash is what it tests.
                bool border = c == 0 || c == 9 || r == 0 || r == 10;
                bar[r * 10 + c] = border ? 34 : 0;
                jewel[r * 10 + c] = border ? 0 : 1;
                gen[r * 10 + c] = r == 1 && !border ? 33 : 0;
            }
        layers["map"] = bar;
        layers["jewel"] = jewel;
        layers["gen"] = gen;
    }
    // Replaces the value in place, or appends the property if the level lacks it, so it can never
    // make a duplicate. It returns the level, as drop and cell do, so changes can be chained.
    Level& set(const std::string& name, const std::string& value) {
        for (auto& p : props)
            if (p.first == name) {
                p.second = value;
                return *this;
            }
        props.emplace_back(name, value);
        return *this;
    }
    // Removes each property of that name; a name the level lacks is no error.
    Level& drop(const std::string& name) {
        std::erase_if(props, [&](const auto& p) { return p.first == name; });
        return *this;
    }
    // Takes column before row, as the problem lines print them. Nothing checks the range: c must
    // be 0 to 9 and r 0 to 10. Id 0 empties a cell.
    Level& cell(const std::string& layer, int c, int r, unsigned gid) {
        auto& grid = layers[layer];
        // operator[] has just made an empty grid if the layer is new, so naming a layer such as
        // "ice" for the first time adds it whole, with its other 109 cells at 0.
        if (grid.empty()) grid.assign(110, 0);
        grid[static_cast<size_t>(r * 10 + c)] = gid;
        return *this;
    }
    // The JSON values are full of double quotes and stand inside a double-quoted attribute, so
    // {"a":1} becomes {&quot;a&quot;:1}. Other bytes pass unchanged, which lets the word cases put
    // UTF-8, even malformed, into the file.
    static std::string escaped(const std::string& s) {
        std::string out;
        for (char ch : s) {
            if (ch == '"') out += "&quot;";
            else if (ch == '&') out += "&amp;";
            else if (ch == '<') out += "&lt;";
            else out += ch;
        }
        return out;
    }
    // Puts the file together in a fixed order: properties, tileset, layers, extra. Only the
    // property values are escaped; map attributes, tileset and extra are markup already.
    std::string text() const {
        std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map " + mapAttrs + ">\n <properties>\n";
        for (const auto& [name, value] : props)
            t += "  <property name=\"" + name + "\" value=\"" + escaped(value) + "\"/>\n";
        t += " </properties>\n " + tileset + "\n";
        for (const auto& [name, grid] : layers) {
            t += " <layer name=\"" + name + "\" width=\"10\" height=\"11\"><data encoding=\"csv\">\n";
            // A comma follows each id but the last, so the reader finds exactly 110 values and no
            // empty one at the end.
            for (size_t i = 0; i < grid.size(); ++i) t += std::to_string(grid[i]) + (i + 1 < grid.size() ? "," : "\n");
            t += "</data></layer>\n";
        }
        return t + extra + "</map>\n";
    }
};

// The good level, as another game type.
Level mineral() {
    Level l;
    // The good level's move and jewels go, because a property the game type does not read is a
    // problem of its own (see "property_not_read").
    l.set("game_type", "mineral").drop("move").drop("jewels");
    l.set("game_time", "90").set("count_rock", "3");
    l.set("level_stone", R"({"level":[{"lv":1,"depth":0,"percent":100}]})");
    // The one rock. "rocks_missing" puts a plain jewel back on this same cell, so the two have to
    // change together.
    return l.cell("jewel", 4, 9, 12);
}
// Lays the letter cells along row 9 from column 1. Their number is separate from the word so that
// a case can make the two disagree; more than 8 would run into the border ring.
Level word(const std::string& w, int cells) {
    Level l;
    l.set("game_type", "clear_word").drop("jewels").set("word", w);
    for (int i = 0; i < cells; ++i) l.cell("jewel", 1 + i, 9, 11);
    return l;
}
Level balloons() {
    Level l;
    l.set("game_type", "clear_balloon").drop("jewels").set("count_balloon", "3");
    // The balloon stands in row 10, on the bottom border, below the field. It is in column 3,
    // which "forbidden_cell_unreachable" relies on when it marks a cell in column 5.
    return l.cell("balloon", 3, 10, 24);
}

// Nests that many arrays inside the object, as in {"score":[[[]]]} for 3. The brackets balance, so
// depth is the only thing wrong with the JSON syntax.
std::string deep(int levels) {
    return "{\"score\":" + std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']') + "}";
}

// One refused level and the line it must give. The text is kept ready-made, so a case can also be
// something that Level could not produce.
struct Case {
    // Serves as the gtest parameter name and as the file name, so it must be unique and made of
    // letters, digits and underscores only.
    const char* name;
    std::string file;      // the level text
    std::string expected;  // the first problem line, after "<file>: "
    // Decides which half of the test body runs. It is filled from isDesignRule by the add helper
    // in cases(), and stays false for the cases pushed directly.
    bool design = false;   // a designer's rule: the checker fails, the game plays the level
};

// The designer's rules among the cases (see LevelProblems.h).
bool isDesignRule(const std::string& name) {
    // These must match the case names letter for letter. A designer's case left out of the list is
    // expected to be refused and fails, because the checker says the level builds; a building rule
    // added here fails the other way round.
    static const char* const names[] = {"tileset_name", "tile_count", "tileset_picture", "property_twice", "object_group", "unknown_layer", "border_gap", "outside_field", "piece_on_bar", "piece_on_monster", "ice_without_jewel", "jelly_under_bar", "monster_on_bar", "two_monsters_in_column", "no_refill", "starts_empty", "property_not_read", "bomb_elsewhere", "boss_missing", "boss_elsewhere", "rocks_missing", "letters_elsewhere", "forbidden_cell_unreachable", "forbidden_cell_elsewhere"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// Each case changes as little as it can, because only the first problem is compared: the first of
// all lines for a designer's rule, the first building problem for the others.
std::vector<Case> cases() {
    std::vector<Case> c;
    // Turns the level into text at once, so the caller can go on changing or reassigning l without
    // touching the cases already added.
    auto add = [&](const char* name, const Level& l, std::string expected) {
        c.push_back({name, l.text(), std::move(expected), isDesignRule(name)});
    };
    // The file itself.
    c.push_back({"not_xml", "this is not XML", "cannot read: No document element found at byte 15"});
    // Well-formed XML, so it gets past the reader that stops the case before it and fails on the
    // name of the root.
    c.push_back({"root_not_map", "<tileset/>", "root element is not <map>"});
    {
        Level l;
        // The layers still claim 10 columns; the size of the map has to be the problem reported
        // first.
        l.mapAttrs = R"(orientation="orthogonal" width="9" height="11" tilewidth="77" tileheight="77")";
        add("wrong_size", l, "a level is 10 x 11 tiles (found 9 x 11)");
        l = Level();
        l.mapAttrs = R"(orientation="isometric" width="10" height="11" tilewidth="77" tileheight="77")";
        add("not_orthogonal", l, "orientation must be \"orthogonal\"");
        l = Level();
        l.mapAttrs = R"(orientation="orthogonal" width="10" height="11" tilewidth="77" tileheight="77" infinite="1")";
        add("infinite", l, "an infinite map cannot be a level");
        l = Level();
        l.mapAttrs = R"(orientation="orthogonal" width="10" height="11" tilewidth="64" tileheight="77")";
        add("tile_width", l, "tilewidth must be 77 (found \"64\")");
    }
    {
        Level l;
        l.tileset = "";
        add("no_tileset", l, "tileset: a level has exactly one tileset (found 0)");
        l = Level();
        l.tileset = R"(<tileset firstgid="1" source="map.tsx"/>)";
        add("external_tileset", l, "tileset: must be embedded, not an external .tsx");
        l = Level();
        // firstgid + tilecount overflowed 32 bits in the engine's tileset.
        l.tileset = R"(<tileset firstgid="2147483647" name="map" tilewidth="77" tileheight="77" tilecount="36" columns="8"><image source="../map.png" width="616" height="385"/></tileset>)";
        add("first_gid_overflow", l, "tileset: firstgid must be 1 (found \"2147483647\")");
        l = Level();
        l.tileset = R"(<tileset firstgid="1" name="tiles" tilewidth="77" tileheight="77" tilecount="36" columns="8"><image source="../map.png" width="616" height="385"/></tileset>)";
        add("tileset_name", l, "tileset: name must be \"map\"");
        l = Level();
        // The number is as large as in "first_gid_overflow", yet this is a designer's rule: the
        // checker reports it and the game still plays the level.
        l.tileset = R"(<tileset firstgid="1" name="map" tilewidth="77" tileheight="77" tilecount="2147483647" columns="8"><image source="../map.png" width="616" height="385"/></tileset>)";
        add("tile_count", l, "tileset: tilecount must be 36 (found \"2147483647\")");
        l = Level();
        l.tileset = R"(<tileset firstgid="1" name="map" tilewidth="77" tileheight="77" tilecount="36" columns="8"><image source="map.png" width="616" height="385"/></tileset>)";
        add("tileset_picture", l, "tileset: image source must be \"../map.png\"");
    }
    {
        Level l;
        // Pushed straight into props, since set would only overwrite the 20.
        l.props.emplace_back("move", "30");
        add("property_twice", l, "property \"move\": appears twice");
        l = Level();
        // Has to go through extra, because layers holds one grid per name.
        l.extra = R"(<layer name="map" width="10" height="11"><data encoding="csv">)" + std::string(219, '0') + "</data></layer>";
        add("layer_twice", l, "layer \"map\": appears twice");
        l = Level();
        l.extra = R"(<layer name="ice" width="8" height="11"><data encoding="csv">0</data></layer>)";
        add("layer_size", l, "layer \"ice\": must be 10 x 11 tiles");
        l = Level();
        l.extra = R"(<layer name="ice" width="10" height="11"><data encoding="base64">AAAA</data></layer>)";
        add("layer_not_csv", l, "layer \"ice\": data must be plain CSV");
        l = Level();
        // The x ends the count: 1 and 2 are readable, so the line says 2 of 110.
        l.extra = R"(<layer name="ice" width="10" height="11"><data encoding="csv">1,2,x</data></layer>)";
        add("layer_short", l, "layer \"ice\": data must be 110 comma-separated tile ids (found 2 readable ones)");
        l = Level();
        l.extra = R"(<objectgroup name="things"/>)";
        add("object_group", l, "unexpected <objectgroup> (levels hold tile layers only)");
    }
    // Layers and cells.
    {
        Level l;
        l.layers.erase("gen");
        // Every open cell then starts without an entry to refill it.
        add("no_gen_layer", l, "layer \"gen\": missing (every level needs it)");
        l = Level();
        l.cell("clouds", 1, 1, 17);
        add("unknown_layer", l, "layer \"clouds\": not a layer the game reads");
        l = Level();
        l.cell("jewel", 3, 1, 99);
        add("unknown_tile", l, "layer \"jewel\" cell (3,1): unknown tile id 99 (not in tiled_properties.xml)");
        l = Level();
        // The largest 32-bit unsigned value. The grid holds unsigned numbers, so it reaches the
        // file whole, and the line must print it so and not as -1.
        l.cell("jewel", 3, 1, 4294967295u);
        add("huge_tile", l, "layer \"jewel\" cell (3,1): unknown tile id 4294967295 (not in tiled_properties.xml)");
        l = Level();
        // Tile 33 exists and is right in the "gen" layer; here only the layer is wrong, unlike the
        // unknown ids above.
        l.cell("jewel", 3, 1, 33);
        add("tile_in_wrong_layer", l, "layer \"jewel\" cell (3,1): tile \"gen\" does not belong in this layer");
        l = Level();
        l.cell("map", 0, 5, 0);
        add("border_gap", l, "layer \"map\" cell (0,5): the border ring must be bars");
        l = Level();
        l.cell("ice", 0, 5, 17);
        add("outside_field", l, "layer \"ice\" cell (0,5): outside the playable field");
        l = Level();
        // The jewel below is left in place on purpose; the later cases that add a bar clear it.
        l.cell("map", 4, 5, 35);
        add("piece_on_bar", l, "layer \"jewel\" cell (4,5): a piece on a bar cell");
        l = Level();
        // The jewel is cleared so that the bar clashes with nothing but the entry that the good
        // level has in row 1.
        l.cell("map", 4, 1, 35).cell("jewel", 4, 1, 0);
        // The board never came to rest: the entry kept waiting for a piece it could not place.
        add("entry_under_bar", l, "layer \"gen\" cell (4,1): an entry on a bar cell");
        l = Level();
        l.set("game_type", "clear_monster").drop("jewels").cell("monster", 4, 5, 29);
        add("piece_on_monster", l, "layer \"jewel\" cell (4,5): a piece on a monster cell");
        l = Level();
        l.cell("ice", 4, 5, 17).cell("jewel", 4, 5, 0);
        add("ice_without_jewel", l, "layer \"ice\" cell (4,5): must cover a jewel");
        l = Level();
        l.cell("map", 4, 9, 35).cell("jewel", 4, 9, 0).cell("jelly", 4, 9, 25);
        add("jelly_under_bar", l, "layer \"jelly\" cell (4,9): under a bar or a monster it can never be cleared");
        l = Level();
        l.set("game_type", "clear_monster").drop("jewels").cell("monster", 4, 9, 29).cell("jewel", 4, 9, 0).cell("map", 4, 9, 35);
        add("monster_on_bar", l, "layer \"monster\" cell (4,9): a monster on a bar cell");
        l = Level();
        l.set("game_type", "clear_monster").drop("jewels");
        l.cell("monster", 4, 8, 29).cell("jewel", 4, 8, 0).cell("monster", 4, 9, 29).cell("jewel", 4, 9, 0);
        add("two_monsters_in_column", l, "layer \"monster\" column 4: at most one monster per column (the game makes only the topmost)");
        l = Level();
        // Bars fill the three cells above (4,6): (3,5), (4,5) and (5,5). Nothing can come down to
        // it either straight or from the side, though row 1 still has all its entries. The jewels
        // under the bars are cleared so that "piece_on_bar" does not come first.
        l.cell("map", 4, 5, 35).cell("jewel", 4, 5, 0).cell("map", 4, 4, 35).cell("jewel", 4, 4, 0);
        l.cell("map", 3, 5, 35).cell("jewel", 3, 5, 0).cell("map", 5, 5, 35).cell("jewel", 5, 5, 0);
        add("no_refill", l, "layer \"jewel\" cell (4,6): no \"gen\" cell above can refill it once it is cleared");
        l = Level();
        // With neither entry nor jewel the cell is empty from the start, and above row 1 there is
        // only the border ring.
        l.cell("gen", 4, 1, 0).cell("jewel", 4, 1, 0);
        add("starts_empty", l, "layer \"gen\" cell (4,1): starts empty and no \"gen\" cell above can fill it");
        l = mineral();
        l.cell("map", 4, 5, 35).cell("jewel", 4, 5, 0);
        // The push moved pieces and rocks into barred cells.
        add("mineral_bar_in_field", l, "layer \"map\" cell (4,5): a mineral level has no bars inside the playable field (the push shifts the whole field)");
    }
    // Properties.
    {
        Level l;
        l.drop("game_type");
        // Used to be an instant loss.
        add("no_game_type", l, "property \"game_type\": missing");
        l = Level();
        l.set("game_type", "clear_jewels");
        add("unknown_game_type", l, "property \"game_type\": unknown game type \"clear_jewels\"");
        l = Level();
        l.drop("score");
        add("no_score", l, "property \"score\": missing");
        l = Level();
        l.set("score", "1300,2600,3900");
        // A JSON parser takes 1300, at offsets 0 to 3, as the whole document, so the comma at
        // offset 4 is already too much.
        add("score_not_json", l,
            "property \"score\": is not a JSON object (The document root must not be followed by other values at offset 4)");
        l = Level();
        l.set("score", R"({"stars":[1,2,3]})");
        add("score_no_array", l, "property \"score\": has no \"score\" array");
        l = Level();
        l.set("score", R"({"score":[1300,2600]})");
        add("score_two", l, "property \"score\": \"score\" must hold three thresholds");
        l = Level();
        // Times 100 in the star meter overflowed.
        l.set("score", R"({"score":[1300,2600,2147483647]})");
        // The upper limit leaves room for that product: 10000000 x 100 is 1000000000, below the
        // 32-bit maximum of 2147483647.
        add("score_overflow", l, "property \"score\": thresholds must be whole numbers from 1 to 10000000");
        l = Level();
        // Each threshold is within its range, so only the order can be refused.
        l.set("score", R"({"score":[3900,2600,1300]})");
        add("score_falling", l, "property \"score\": thresholds must rise (one star < two stars < three stars)");
        l = Level();
        // Used to overflow the stack (1,000,000 deep: a segfault).
        l.set("score", deep(100000));
        // The object is level 1 and its first bracket, at offset 9, is level 2. Level 65 is
        // therefore the 64th bracket, at offset 9 + 63 = 72. The parser stops there, so the line
        // is the same for any greater depth.
        add("score_100000_deep", l, "property \"score\": is not a JSON object (nested deeper than 64 levels at offset 72)");
        // Continues with the level of the case before; only the score differs.
        l.set("score", deep(1000000));
        add("score_1000000_deep", l, "property \"score\": is not a JSON object (nested deeper than 64 levels at offset 72)");
        l = Level();
        l.drop("move");
        add("no_move", l, "property \"move\": missing (a \"clear_jewel\" level reads it)");
        l = Level();
        l.set("count_rock", "4");
        add("property_not_read", l, "property \"count_rock\": not read on a \"clear_jewel\" level");
        l = Level();
        l.set("move", "-5");
        add("negative_move", l, "property \"move\": must be a whole number from 1 to 999 (found \"-5\")");
        l = Level();
        l.set("move", "twenty");
        add("non_numeric_move", l, "property \"move\": must be a whole number from 1 to 999 (found \"twenty\")");
        l = Level();
        // Starts with a valid number: the whole value has to be one, not just its beginning.
        l.set("move", "12x");
        add("move_with_tail", l, "property \"move\": must be a whole number from 1 to 999 (found \"12x\")");
        l = mineral();
        l.set("game_time", "-30");
        add("negative_game_time", l, "property \"game_time\": must be a whole number from 1 to 9999 (found \"-30\")");
        l = mineral();
        // Plus the push's 30 seconds overflowed.
        l.set("game_time", "2147483647");
        add("game_time_overflow", l, "property \"game_time\": must be a whole number from 1 to 9999 (found \"2147483647\")");
        l = mineral();
        l.set("count_rock", "-1");
        add("negative_rock_count", l, "property \"count_rock\": must be a whole number from 1 to 9999 (found \"-1\")");
        l = balloons();
        l.set("count_balloon", "-2");
        add("negative_balloon_count", l, "property \"count_balloon\": must be a whole number from 1 to 999 (found \"-2\")");
        l = balloons();
        // balloons() does not set this property and is still built, so it may be absent, but if it
        // is there its range counts.
        l.set("turn_create", "0");
        add("turn_create_zero", l, "property \"turn_create\": must be a whole number from 1 to 99 (found \"0\")");
        l = Level();
        l.set("game_type", "clear_sequen").drop("jewels").set("count_sequen", "3").set("count_jewels", "6");
        add("sequence_kinds", l, "property \"count_jewels\": must be a whole number from 1 to 5 (found \"6\")");
        l = Level();
        // Used to be an instant win.
        l.set("jewels", R"({"jewels":[]})");
        add("empty_goal_list", l, "property \"jewels\": \"jewels\" is empty: the level would be won at once");
        l = Level();
        l.set("jewels", R"({"jewels":[{"type":2,"effect":0}]})");
        add("goal_without_count", l, "property \"jewels\": entry 0 lacks \"count\"");
        l = Level();
        // The quotes make the count a JSON string; it is not converted, even though its text is a
        // number.
        l.set("jewels", R"({"jewels":[{"type":2,"count":"15","effect":0}]})");
        add("goal_count_text", l, "property \"jewels\": entry 0 member \"count\" is not a whole number");
        l = Level();
        l.set("jewels", R"({"jewels":[{"type":7,"count":15,"effect":0}]})");
        add("goal_type", l, "property \"jewels\": entry 0: type must be a colour 1 to 5");
        l = Level();
        l.set("jewels", R"({"jewels":[{"type":2,"count":-15,"effect":0}]})");
        add("negative_goal_count", l, "property \"jewels\": entry 0: count must be from 1 to 9999");
        l = Level();
        // Lies between two allowed values, so a plain check from 50 to 80 would let it through.
        l.set("jewels", R"({"jewels":[{"type":2,"count":15,"effect":55}]})");
        add("goal_effect", l, "property \"jewels\": entry 0: effect must be 0, 50, 60, 70 or 80");
        l = mineral();
        // A rock of a level with no tile made a jewel without a picture, which recursed.
        l.set("level_stone", R"({"level":[{"lv":7,"depth":0,"percent":100}]})");
        add("rock_level_without_tile", l, "property \"level_stone\": entry 0: no \"rock\" tile of level 7");
        l = mineral();
        l.set("level_stone", R"({"level":[{"lv":1,"depth":-1,"percent":100}]})");
        add("stone_depth", l, "property \"level_stone\": entry 0: depth must be from 0 to 9999");
        l = mineral();
        l.set("level_stone", R"({"level":[{"lv":1,"depth":0,"percent":101}]})");
        add("stone_percent", l, "property \"level_stone\": entry 0: percent must be 0 to 100");
        // Used to be an instant win.
        add("empty_word", word("", 0), "property \"word\": must not be empty");
        // "PÉT" split by bytes gave four letters and invalid UTF-8 in the dump.
        add("word_bad_utf8", word("P\xC3T", 3), "property \"word\": one letter per character (UTF-8, no blanks or control characters)");
        // There are three letter cells for three characters, so the count agrees and the blank
        // alone is refused.
        add("word_blank", word("A B", 3), "property \"word\": one letter per character (UTF-8, no blanks or control characters)");
        // The word is 3 characters in 4 bytes, since \xC3\x89 is one letter. With 4 letter cells,
        // a count by bytes would accept this level; a count by characters needs 3 and refuses it.
        add("word_letters_counted_as_characters", word("P\xC3\x89T", 4),
            "layer \"jewel\": needs one \"jewel_word\" cell per letter of \"P\xC3\x89T\" (found 4)");
    }
    // What the goal needs on the board.
    {
        Level l;
        l.set("game_type", "clear_boom").drop("jewels");
        add("bomb_missing", l, "layer \"boom\": a bomb level has exactly one bomb (found 0)");
        l = Level();
        l.cell("boom", 4, 5, 31);
        add("bomb_elsewhere", l, "layer \"boom\": a bomb on a \"clear_jewel\" level");
        l = Level();
        // A boss level without its boss is a designer's rule and is still played, while a bomb
        // level without its bomb, above, is refused.
        l.set("game_type", "clear_boss").drop("jewels");
        add("boss_missing", l, "layer \"boss\": a boss level has exactly one boss (found 0)");
        l = Level();
        // The monster's jewel is cleared, so the monster clashes with the boss and not with a
        // piece.
        l.set("game_type", "clear_boss").drop("jewels").cell("boss", 4, 5, 30).cell("monster", 2, 9, 29).cell("jewel", 2, 9, 0);
        add("boss_with_monsters", l, "layer \"monster\": a boss level has no monsters (the boss must come first in the list)");
        l = Level();
        l.cell("boss", 4, 5, 30);
        add("boss_elsewhere", l, "layer \"boss\": a boss on a \"clear_jewel\" level");
        l = Level();
        l.set("game_type", "clear_monster").drop("jewels");
        add("monsters_missing", l, "layer \"monster\": a monster level needs monsters");
        l = Level();
        l.set("game_type", "clear_jelly").drop("jewels");
        add("jelly_missing", l, "layer \"jelly\": a jelly level needs jelly");
        l = mineral();
        l.cell("jewel", 4, 9, 1);
        add("rocks_missing", l, "layer \"jewel\": a mineral level needs rocks");
        add("too_few_letters", word("PET", 2), "layer \"jewel\": needs one \"jewel_word\" cell per letter of \"PET\" (found 2)");
        l = Level();
        l.cell("jewel", 4, 9, 11);
        add("letters_elsewhere", l, "layer \"jewel\": letter jewels on a \"clear_jewel\" level");
        l = balloons();
        // Empties the cell but keeps the layer: a "balloon" layer that holds nothing is not
        // enough.
        l.cell("balloon", 3, 10, 0);
        add("balloons_missing", l, "layer \"balloon\": a balloon level needs balloons or spawners");
        l = balloons();
        // The only balloon is in column 3, so column 5 has nothing that could rise to this cell.
        l.cell("balloon", 5, 1, 28);
        add("forbidden_cell_unreachable", l, "layer \"balloon\" cell (5,1): no balloon or spawner below can reach this cell");
        l = Level();
        l.cell("balloon", 5, 1, 28);
        add("forbidden_cell_elsewhere", l, "layer \"balloon\": \"destroy_balloon\" cells only matter on a \"clear_balloon\" level");
    }
    return c;
}

// gtest registers the cases as Cases/LevelRefusal, so the plain tests of the same name further
// down form a suite of their own.
class LevelRefusal : public ::testing::TestWithParam<Case> {};

TEST_P(LevelRefusal, ExitsWithTwoAndNamesTheProblem) {
    const Case& c = GetParam();
    // Every test here shares this directory and leaves its files there, which lets a failed case
    // be run again by hand.
    fs::path dir = fs::path(PQ_BINARY_DIR) / "level-refusals";
    fs::create_directories(dir);
    fs::path file = dir / (std::string(c.name) + ".tmx");
    {
        // The block closes the stream, so the whole text is on disk before the program reads it.
        // Binary mode keeps line ends as they are, so the file and the text given to the checker
        // are the same bytes.
        std::ofstream out(file, std::ios::binary);
        out << c.file;
    }
    // The same path string goes to the checker and to the program, so one expected line serves for
    // both.
    std::string problem = file.string() + ": " + c.expected;

    // The checker's rules: the same text, the same line.
    levels::Problems problems;
    std::ifstream tiles(std::string(PQ_DATA_DIR) + "/tiled_properties.xml");
    std::string tilesText((std::istreambuf_iterator<char>(tiles)), std::istreambuf_iterator<char>());
    // Runs the rules in this process, on the text itself. The result is true when the level can
    // still be built, even if designer's problems were found.
    bool builds = levels::validateLevelText(c.file, file.string(), tilesText, "tiled_properties.xml", 100, problems);
    // Fatal, because front() on an empty list below would be undefined.
    ASSERT_FALSE(problems.empty());

    simtest::SimResult r = runSim({"--level-file", file.string(), "--seed", "1"}, "dump\n");
    if (c.design) {
        // Reported by the checker, played by the game.
        EXPECT_TRUE(builds);
        EXPECT_EQ(problems.lines().front(), problem);
        EXPECT_EQ(r.status, 0) << r.err;
        // The one dump line shows that the script ran, so the level was really built.
        EXPECT_EQ(r.lines.size(), 1u);
        return;
    }
    EXPECT_FALSE(builds);
    // A level can also break designer's rules, and those may come earlier in lines(). The program
    // names only what stops the build, so from here on only those problems are compared.
    ASSERT_FALSE(problems.buildLines().empty());
    EXPECT_EQ(problems.buildLines().front(), problem);
    EXPECT_EQ(r.status, 2);
    // The script asks for a dump; no output means that the program stopped before it ran the
    // script.
    EXPECT_EQ(r.out, "");
    std::string line = "pebblequest-sim: level file '" + file.string() + "' could not be built: " + problem;
    // With three building problems the line ends in " (and 2 more)". The number comes from the
    // checker, so a case does not have to know what else its change breaks.
    if (problems.buildCount() > 1) line += " (and " + std::to_string(problems.buildCount() - 1) + " more)";
    EXPECT_EQ(r.err, line + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelRefusal, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The good level every case starts from is built and played.
TEST(LevelRefusal, TheStartingLevelsAreBuilt) {
    fs::path dir = fs::path(PQ_BINARY_DIR) / "level-refusals";
    fs::create_directories(dir);
    // The good counterparts of the cases above: if one of these broke, cases built on it could be
    // refused for the wrong reason. The word has 3 letter cells for its 3 characters, against the
    // 4 refused above.
    std::vector<std::pair<std::string, Level>> good = {
        {"good", Level()}, {"good-mineral", mineral()}, {"good-word", word("P\xC3\x89T", 3)}, {"good-balloons", balloons()}};
    for (const auto& [name, level] : good) {
        fs::path file = dir / (name + ".tmx");
        {
            std::ofstream out(file, std::ios::binary);
            out << level.text();
        }
        simtest::SimResult r = runSim({"--level-file", file.string(), "--seed", "1"}, "dump\n");
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        // Fatal, because the next line reads the first entry.
        ASSERT_EQ(r.lines.size(), 1u) << name;
        rapidjson::Document d = simtest::parse(r.lines[0]);
        EXPECT_TRUE(d.IsObject()) << name;
    }
}

// A tile-properties file the rules refuse stops the level too, naming that file.
TEST(LevelRefusal, BadTilePropertiesAreNamed) {
    fs::path dir = fs::path(PQ_BINARY_DIR) / "level-refusals";
    fs::create_directories(dir);
    struct TilesCase {
        const char* name;
        std::string text;
        std::string expected;
    };
    std::ifstream in(std::string(PQ_DATA_DIR) + "/tiled_properties.xml");
    std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Changes the first place where the text occurs, which is why the expected lines name
    // particular tiles. If the shipped file no longer contains it, the test fails and shows the
    // text looked for.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = shipped;
        size_t at = s.find(from);
        // EXPECT and not ASSERT: a fatal assertion needs a function that returns nothing, and this
        // one returns a string. The check for npos below then keeps replace from throwing.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
    // The first three are whole files; the others are the shipped file with one value changed, so
    // the rest of it stays valid. 99999999999 has the form of a whole number but does not fit in
    // 32 bits.
    std::vector<TilesCase> tcases = {
        {"tiles-not-xml", "not xml", "cannot read: No document element found at byte 7"},
        {"tiles-root", "<map/>", "root element is not <tileset>"},
        {"tiles-empty", "<tileset/>", "holds no <tile>"},
        {"tiles-id", replaced("<tile id=\"1\">", "<tile id=\"7\">"), "tile 1: id must be 1 (tiles are numbered in file order)"},
        {"tiles-effect", replaced("name=\"effect\" value=\"1\"", "name=\"effect\" value=\"99999999999\""),
         "tile 1: property \"effect\" is not a whole number"},
        {"tiles-no-boss", replaced("value=\"boss\"", "value=\"bos\""), "no tile named \"boss\""},
        {"tiles-jewel-effect", replaced("name=\"effect\" value=\"5\"", "name=\"effect\" value=\"55\""),
         "tile 5: a \"jewel\" tile's effect is a colour 0 to 5 or a style 50, 60, 70 or 80"},
    };
    for (const TilesCase& t : tcases) {
        fs::path file = dir / (std::string(t.name) + ".xml");
        {
            std::ofstream out(file, std::ios::binary);
            out << t.text;
        }
        // Plays a numbered level and swaps only the tile properties, so the refusal can come from
        // nothing but that file.
        simtest::SimResult r = runSim({"--level", "3", "--tiles", file.string()}, "dump\n");
        EXPECT_EQ(r.status, 2) << t.name;
        // Looks for a part of the line, not the whole: its beginning and a possible count of
        // further problems are left open.
        EXPECT_NE(r.err.find("could not be built: " + file.string() + ": " + t.expected), std::string::npos)
            << t.name << ": " << r.err;
    }
}

}  // namespace
