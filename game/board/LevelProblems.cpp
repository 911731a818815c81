// Formatting of problem lines; kept in one place so every message reads the same way.
#include "game/board/LevelProblems.h"

namespace levels {

void Problems::add(const std::string& file, const std::string& where, const std::string& what) {
    std::string line = file + ": ";
    if (!where.empty()) line += where + ": ";
    lines_.push_back(line + what);
}

std::string cellName(int col, int row) {
    // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict for "(" + string&&.
    std::string name = "(";
    name += std::to_string(col);
    name += ',';
    name += std::to_string(row);
    name += ')';
    return name;
}

std::string cellWhere(const std::string& layer, int col, int row) {
    return "layer \"" + layer + "\" cell " + cellName(col, row);
}

}  // namespace levels
