// Tables of the level format. The layer list is the one the level set-up looks up;
// anything else in a file is ignored by the game and so reported here as a likely typo.
#include "game/board/LevelRules.h"

namespace levels {

// Each row gives the layer name, whether a level must have it, and the tile names it may hold. The
// table is built on the first call and lives until the program ends, so callers may keep the
// reference.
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

// Matches the whole name, case included. The result points into a static table, so it stays valid
// and must not be freed.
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
    // Nine digits at most keeps the sum below within a 32-bit int. Leading zeros count toward the
    // nine: "007" gives 7, but ten characters are refused whatever they hold.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return value;
}

// The 9 and 10 are the last column and row of a 10 x 11 level and must change along with
// LevelMap's size.
bool isBorder(int col, int row) { return col == 0 || col == 9 || row == 0 || row == 10; }

bool splitLetters(const std::string& word, std::vector<std::string>& letters) {
    // An empty word succeeds with no letters. After a failure the list still holds the letters
    // found before the bad one.
    letters.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(word.data());
    const auto* end = p + word.size();
    while (p < end) {
        unsigned cp = 0;
        size_t n = 0;
        if (*p < 0x80) cp = *p, n = 1;
        else if ((*p & 0xE0) == 0xC0) cp = *p & 0x1F, n = 2;
        else if ((*p & 0xF0) == 0xE0) cp = *p & 0x0F, n = 3;
        else if ((*p & 0xF8) == 0xF0) cp = *p & 0x07, n = 4;
        else return false;
        // Tested before the following bytes are read, so a character cut off at the end of the
        // word is never read past.
        if (static_cast<size_t>(end - p) < n) return false;
        for (size_t i = 1; i < n; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        static const unsigned kMinOf[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses a code point written with more bytes than it needs: C0 AF decodes to 0x2F, below
        // the 0x80 minimum for two bytes.
        if (cp < kMinOf[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        // Blanks and controls: C0, space, DEL, C1, no-break space.
        if (cp <= 0x20 || (cp >= 0x7F && cp <= 0xA0)) return false;
        // One entry per code point, so a base letter followed by a combining accent becomes two.
        letters.emplace_back(reinterpret_cast<const char*>(p), n);
        p += n;
    }
    return true;
}

}  // namespace levels
