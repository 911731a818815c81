// Tables of the level format. The layer list is the one the level set-up looks up;
// anything else in a file is ignored by the game and so reported here as a likely typo.
#include "tools/levels/LevelRules.h"

namespace levels {

const std::vector<LayerRule>& layerRules() {
    static const std::vector<LayerRule> rules = {
        {"jewel", true, {"jewel", "rock", "jewel_word"}},
        {"gen", true, {"gen"}},
        {"map", true, {"bar"}},
        {"ice", false, {"ice"}},
        {"rope", false, {"rope"}},
        {"jelly", false, {"jelly"}},
        {"balloon", false, {"balloon", "create_balloon", "destroy_balloon"}},
        {"boss", false, {"boss"}},
        {"monster", false, {"monster"}},
        {"boom", false, {"boom"}},
    };
    return rules;
}

const TypeRule* typeRule(const std::string& type) {
    static const std::vector<TypeRule> rules = {
        {"clear_jewel", true, {"move", "jewels"}, {}},
        {"clear_jelly", true, {"move"}, {}},
        {"clear_monster", true, {"move"}, {}},
        {"clear_boss", true, {"move"}, {}},
        {"clear_balloon", true, {"move", "count_balloon"}, {"turn_create"}},
        {"clear_word", true, {"move", "word"}, {}},
        {"clear_sequen", true, {"move", "count_sequen", "count_jewels"}, {}},
        {"clear_boom", true, {"move"}, {}},
        {"mineral", false, {"game_time", "level_stone", "count_rock"}, {}},
    };
    for (const TypeRule& rule : rules)
        if (type == rule.type) return &rule;
    return nullptr;
}

std::optional<int> parseWhole(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return value;
}

bool isBorder(int col, int row) { return col == 0 || col == 9 || row == 0 || row == 10; }

}  // namespace levels
