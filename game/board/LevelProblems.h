// The checker's findings: one line per problem, "file: where: what", printed in the
// order found. Every check reports through here so that the output stays greppable and
// the exit status can be derived from one count.
#pragma once

#include <string>
#include <vector>

namespace levels {

class Problems {
public:
    // `where` names the layer and cell or the property ("" when the whole file is meant).
    void add(const std::string& file, const std::string& where, const std::string& what);
    bool empty() const { return lines_.empty(); }
    size_t count() const { return lines_.size(); }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// `layer "jewel" cell (4,5)` — the usual "where" of a board problem.
std::string cellWhere(const std::string& layer, int col, int row);
std::string cellName(int col, int row);

}  // namespace levels
