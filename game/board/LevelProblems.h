// The level rules' findings: one line per problem, "file: where: what", in the order found.
// Every check reports through here so that the output stays greppable and the exit status
// can be derived from one count.
//
// Two kinds of problem. A build problem is one the game refuses to play: the level would
// crash, never come to rest, be won or lost at once, or read a number it cannot use. A
// design problem is one of the designer's rules that the game plays through safely (a cell
// no entry can refill, a missing ring of border bars, a property the type never reads):
// the checker fails on both, the game's loader refuses only the first.
#pragma once

#include <string>
#include <vector>

namespace levels {

class Problems {
public:
    // `where` names the layer and cell or the property ("" when the whole file is meant).
    void add(const std::string& file, const std::string& where, const std::string& what);
    void addDesign(const std::string& file, const std::string& where, const std::string& what);
    bool empty() const { return lines_.empty(); }
    // Every problem, of both kinds.
    size_t count() const { return lines_.size(); }
    const std::vector<std::string>& lines() const { return lines_; }
    // The build problems alone.
    size_t buildCount() const { return build_.size(); }
    const std::vector<std::string>& buildLines() const { return build_; }

private:
    std::vector<std::string> lines_, build_;
};

// `layer "jewel" cell (4,5)` — the usual "where" of a board problem.
std::string cellWhere(const std::string& layer, int col, int row);
std::string cellName(int col, int row);

}  // namespace levels
