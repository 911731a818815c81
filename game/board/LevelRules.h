// Shared vocabulary of the level checks: which layers exist, which tile names each may
// hold, which map properties each game type reads, and small strict parsers for the
// property values (the game reads them with atoi and would take "12x" as 12 silently).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace levels {

struct LayerRule {
    const char* name;
    bool required;
    std::vector<std::string> tiles;  // tile names allowed in the layer
};
const std::vector<LayerRule>& layerRules();

// Properties a game type reads besides "game_type" and "score"; null for an unknown type.
struct TypeRule {
    const char* type;
    bool countsMoves;
    std::vector<std::string> required;
    std::vector<std::string> optional;
};
const TypeRule* typeRule(const std::string& type);

// A whole number of decimal digits (no sign, no blanks), below 10^9.
std::optional<int> parseWhole(const std::string& text);

bool isBorder(int col, int row);

// The letters of a word, one whole UTF-8 character each. False when the text is not valid
// UTF-8 (overlong forms, surrogates and code points past U+10FFFF included) or holds a
// blank or a control character, which no letter jewel can show.
bool splitLetters(const std::string& word, std::vector<std::string>& letters);

}  // namespace levels
