// A model of the level-1 board precise enough to replay the scripted tutorial: which
// piece sits where, its possible colours, style and marks, and the board rules that move
// pieces between the tutorial's swaps (matching, the collect pass, the effects of
// stripes and area bombs, straight falls, refills from "gen" cells, diagonal slides).
// There is no time here. The side a diagonal slide comes from follows the game's side
// preference, so a slide into one column is certain; which column slides first when
// several could, and the colour of a new piece, depend on timing or chance, and there the
// caller branches. A new piece's colour is a set of possible colours that the caller
// narrows down; a piece of unknown colour never makes a line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace levels {

class TutorialBoard {
public:
    static constexpr int kCols = 10;
    static constexpr int kRows = 11;
    static constexpr uint8_t kAnyColour = 0x1F;  // bit k-1 = colour k is possible

    using CellPos = std::pair<int, int>;  // (column, row)

    struct Piece {
        Piece() = default;
        Piece(uint8_t colours_, int style_, bool marked_, bool moved_, int id_ = -1)
            : colours(colours_), style(style_), marked(marked_), moved(moved_), id(id_) {}
        uint8_t colours = 0;  // 0 for a colour bomb (kind 80)
        int style = 0;        // 0 plain, 50/60 stripes, 70 area bomb, 80 colour bomb
        bool marked = false;  // collect state 4
        bool moved = false;   // movedLastStep
        int id = -1;          // who the piece is, for callers that follow pieces (-1: nobody asked)
    };

    struct Slide {
        int col, row;  // the empty cell
        int fromCol;   // the neighbour column the piece comes from (row - 1)
    };

    void setBar(int col, int row) { cell(col, row).bar = true; }
    void setGen(int col, int row, bool on) { cell(col, row).gen = on; }
    bool bar(int col, int row) const { return inside(col, row) && cell(col, row).bar; }
    bool gen(int col, int row) const { return inside(col, row) && cell(col, row).gen; }

    const Piece* piece(int col, int row) const;
    Piece* piece(int col, int row);
    void place(int col, int row, const Piece& p);
    void remove(int col, int row);

    // Swaps the two pieces' cells in the model (no rule checks).
    void exchange(CellPos a, CellPos b);
    // isJewelControler: the piece there may be swapped.
    bool controllable(int col, int row) const;

    // A window of three cells that would be a line if some still-open colour were
    // chosen: reports one piece to narrow and the colour in question.
    bool findOpenColour(CellPos& at, int& colour) const;
    bool hasLine() const;
    std::vector<CellPos> firstLine() const;

    // getCollectJewels: the runs of the piece's colour in its row and column.
    std::vector<CellPos> linesThrough(CellPos at) const;
    // setStyleJewel: marks a swap's line and gives the moved piece its special style.
    void markSwapLine(const std::vector<CellPos>& line, CellPos moved);

    // One collect pass: marks further lines, makes specials from falls, sets off every
    // marked special and removes the marked pieces. False (with `error`) when a colour
    // bomb would go off: its colour comes from a random jewel.
    bool collectPass(std::string& error);

    // Straight falls and refills until nothing changes; new pieces may be any colour.
    void fallAndRefill();
    // Diagonal slides the game could make now, at most one per column, each from the side
    // the game's preference picks (the preferred side when it holds a piece, else the other).
    std::vector<Slide> slides() const;
    // Makes the slide and, like the game, turns the preference when it came from the
    // preferred side.
    void applySlide(const Slide& slide);
    bool prefersLeft() const { return preferLeft_; }
    // The preference is the scene's and outlives a replay of the level, so a board must
    // work from either side.
    void setPrefersLeft(bool left) { preferLeft_ = left; }

    // Identity of the state (pieces, marks, flags, entry cells) for de-duplication.
    std::string key() const;

private:
    struct Cell {
        bool bar = false;
        bool gen = false;
        bool hasPiece = false;
        Piece piece;
    };

    static bool inside(int col, int row) { return col >= 0 && col < kCols && row >= 0 && row < kRows; }
    static bool field(int col, int row) { return col >= 1 && col <= 8 && row >= 1 && row <= 9; }
    Cell& cell(int col, int row) { return cells_[row * kCols + col]; }
    const Cell& cell(int col, int row) const { return cells_[row * kCols + col]; }

    bool collectable(int col, int row) const;
    bool sameColour(int col, int row, uint8_t colours) const;
    bool emptySlot(int col, int row) const;
    bool canDrop(int col, int row) const;
    bool waitsForDrop(int col, int row) const;
    std::vector<CellPos> runsByColumn() const;
    std::vector<CellPos> runsByRow() const;
    void makeCrossings(std::vector<CellPos>& down, std::vector<CellPos>& across);
    void makeGroups(const std::vector<CellPos>& runs, bool vertical);
    bool setOffMarked(std::string& error);
    bool fall(int col);
    bool refill();

    std::array<Cell, kCols * kRows> cells_{};
    bool preferLeft_ = true;  // the level starts preferring the upper-left neighbour
};

}  // namespace levels
