// Formatting of problem lines; kept in one place so every message reads the same way.
#include "game/board/LevelProblems.h"

namespace levels {

namespace {

std::string problemLine(const std::string& file, const std::string& where, const std::string& what) {
    std::string line = file + ": ";
    if (!where.empty()) line += where + ": ";
    return line + what;
}

}  // namespace

void Problems::add(const std::string& file, const std::string& where, const std::string& what) {
    lines_.push_back(problemLine(file, where, what));
    build_.push_back(lines_.back());
}

void Problems::addDesign(const std::string& file, const std::string& where, const std::string& what) {
    lines_.push_back(problemLine(file, where, what));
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
