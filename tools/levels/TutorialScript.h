// The level-1 tutorial script as data: the pair each page asks for, the cell whose piece
// completes the page's line, the pieces the page lifts above its overlay, and the board
// edits made before a page. The replay (TutorialCheck) and the board search
// (TutorialSearch) both read these tables, so the two cannot drift apart.
#pragma once

#include <vector>

#include "tools/levels/TutorialBoard.h"

namespace levels {

struct TutorialPage {
    TutorialBoard::CellPos first, second;  // the pair to swap
    TutorialBoard::CellPos into;           // the pair cell whose new piece completes the line
                                           // (pages 0 to 5; later pages make no line)
    std::vector<TutorialBoard::CellPos> lifted;
};

// Pages 0 to 5 teach lines; page 6 swaps the colour bomb page 5 made with a plain piece.
// Later pages swap specials that the script itself makes, on a board refilled at random.
const std::vector<TutorialPage>& tutorialPages();
constexpr int kTutorialLinePages = 6;

// The game opens entry cells on (2..7, 2) and closes the one on (1, 7) after this swap.
constexpr int kTutorialGenSwap = 7;

// The line of page 0 to 5 in the order the swap code lists it (row members left to right, then
// column members top to bottom): the lifted cells less the pair cell that is not in it.
std::vector<TutorialBoard::CellPos> tutorialLine(int page);

// The preparation before `page` (1 to 6): fixed colours 1, 2, 3, 4, 5, 1, ... into the
// empty cells of columns 2-7, rows 2-8, column by column, then the page's recolourings.
// New pieces take ids from `nextId` upwards.
void prepareTutorialPage(TutorialBoard& board, int page, int& nextId);

}  // namespace levels
