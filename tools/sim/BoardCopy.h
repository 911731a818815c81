// The bot's own copy of the board: per cell the piece's kind and style and whether the
// game would let it be swapped or matched. Moves are tried on this copy, never on the
// scene, so looking ahead cannot disturb a piece, an animation or the random stream.
//
// The copy knows only the line rules on colours (runs of three or more of one kind in a row
// or a column); it does not play out cascades or what specials do when they go off, so the
// value of a move is an estimate of what it clears at once.
#pragma once
#include <vector>

class LevelReadout;

namespace sim {

struct RunCount;

struct CellCopy {
    int kind = 0;               // 0 for no piece
    int style = 0;
    bool swappable = false;     // the game's isJewelControler
    bool matchable = false;     // the game's isJewelCanCollect
    bool tutorial = false;      // one of the pair a tutorial step allows
};

struct Move {
    int col = 0, row = 0;  // the piece the finger moves
    int direction = 0;     // 1 right or 2 down (the game's swipe numbering)
    int value = 0;         // pieces the move is expected to clear
};

struct BoardCopy {
    static constexpr int COLS = 10, ROWS = 11;
    CellCopy cells[COLS][ROWS];
    bool tutorialOnly = false;  // a tutorial step is up: only its pair may be swapped

    static BoardCopy capture(const LevelReadout& level);

    // Every swap the game would accept, in board order (rows top to bottom, columns left
    // to right; the right neighbour before the lower one), each with its value.
    std::vector<Move> legalMoves() const;
    // Distinct cells that belong to a run of three or more.
    int cellsInRuns() const;
    // The value of swapping (c, r) with (c2, r2), or 0 when the game would swap back.
    int swapValue(int c, int r, int c2, int r2) const;

    using RunKeys = int[COLS][ROWS];

private:
    // The same, given the board's runs (see BoardCopy.cpp) counted once for many swaps.
    int swapValue(RunCount& runs, int c, int r, int c2, int r2) const;
};

// The move of greatest value; ties go to the first in board order. Null when there is none.
const Move* bestMove(const std::vector<Move>& moves);

}  // namespace sim
