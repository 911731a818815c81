// Formatting of problem lines; kept in one place so every message reads the same way.
#include "tools/levels/Problems.h"

namespace levels {

void Problems::add(const std::string& file, const std::string& where, const std::string& what) {
    std::string line = file + ": ";
    if (!where.empty()) line += where + ": ";
    lines_.push_back(line + what);
}

std::string cellName(int col, int row) {
    return "(" + std::to_string(col) + "," + std::to_string(row) + ")";
}

std::string cellWhere(const std::string& layer, int col, int row) {
    return "layer \"" + layer + "\" cell " + cellName(col, row);
}

}  // namespace levels
