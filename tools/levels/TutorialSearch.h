// Finds a level-1 board on which the scripted tutorial works. The pieces' way through the
// script does not depend on their colours as long as every page makes exactly its line and
// nothing else lines up: the lines are fixed by the script, stripes, area bombs and falls
// move pieces by position only, and the game's side preference decides every diagonal
// slide. So the search follows piece identities through the script once per board shape,
// writes down what the colours must satisfy (the pieces of a page's line share a colour,
// no other three in a row ever do, the fixed colours the tutorial adds included), and
// solves that by backtracking. The shapes tried put bars over the tops of the columns of
// the 6 x 7 field the tutorial fills, and leave cells below them empty at the start: both
// shift which of the tutorial's fixed colours lands where. (Cells beside the field or a
// bottom row were tried too and never helped: they only add diagonal slides.)
#pragma once

#include <array>
#include <string>

#include "tools/levels/TutorialBoard.h"

namespace levels {

struct TutorialShape {
    static constexpr int kCells = TutorialBoard::kCols * TutorialBoard::kRows;
    std::array<bool, kCells> open{};   // playable: no bar
    std::array<bool, kCells> empty{};  // playable but without a piece at the start
    bool isOpen(int col, int row) const { return open[row * TutorialBoard::kCols + col]; }
};

struct TutorialDesign {
    TutorialShape shape;
    std::array<int, TutorialShape::kCells> colour{};  // 1 to 5 where a piece starts, else 0
};

// The starting board of a design, ready for replayTutorialBoard.
TutorialBoard tutorialBoardOf(const TutorialDesign& design);

// Colours for one shape; `seed` varies which of the possible boards comes out. False,
// with the first condition that cannot hold in `why`, when the shape cannot work.
bool designTutorial(const TutorialShape& shape, unsigned seed, TutorialDesign& out, std::string& why);

// The shape's board as every page shows it, for working on a shape by hand.
std::string traceTutorialShape(const TutorialShape& shape);

// Walks the family of shapes, fewest bars and empty cells first, and returns the first
// design that also passes the full replay. `log` says how many shapes were given up.
bool searchTutorial(unsigned seed, TutorialDesign& out, std::string& log);

// The design as the nine board lines of level_designs.py (rows 1-9, columns 1-8).
std::string tutorialDesignText(const TutorialDesign& design);

}  // namespace levels
