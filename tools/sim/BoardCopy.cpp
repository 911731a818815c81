#include "tools/sim/BoardCopy.h"

#include "game/board/GameTypes.h"
#include "game/level/LevelReadout.h"

namespace sim {

namespace {

constexpr int kColourBombStyle = static_cast<int>(PieceStyle::ColourBomb);

// What two specials set off together is not modelled; a row plus a column is a fair guess
// of their reach on a 8 x 9 field.
constexpr int kTwoSpecialsEstimate = 17;

}  // namespace

BoardCopy BoardCopy::capture(const LevelReadout& level) {
    BoardCopy b;
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r) {
            CellCopy& cell = b.cells[c][r];
            std::optional<LevelReadout::Piece> j = level.piece(c, r);
            if (!j) continue;
            cell.kind = j->kind;
            cell.style = j->style;
            cell.swappable = level.isSwappable(c, r);
            cell.matchable = level.isMatchable(c, r);
            cell.tutorial = level.inTutorialPair(c, r);
        }
    b.tutorialOnly = level.tutorialOnly();
    return b;
}

int BoardCopy::cellsInRuns() const {
    bool inRun[COLS][ROWS] = {};
    auto runs = [&](bool across) {
        int outer = across ? ROWS : COLS, inner = across ? COLS : ROWS;
        for (int o = 0; o < outer; ++o) {
            int start = 0;
            for (int i = 1; i <= inner; ++i) {
                auto at = [&](int k) -> const CellCopy& { return across ? cells[k][o] : cells[o][k]; };
                const CellCopy& first = at(start);
                bool same = i < inner && at(i).matchable && first.matchable && at(i).kind == first.kind &&
                            first.kind != kinds::COLOUR_BOMB;
                if (same) continue;
                if (first.matchable && first.kind != kinds::COLOUR_BOMB && i - start >= 3)
                    for (int k = start; k < i; ++k) (across ? inRun[k][o] : inRun[o][k]) = true;
                start = i;
            }
        }
    };
    runs(true);
    runs(false);
    int n = 0;
    for (auto& col : inRun)
        for (bool b : col) n += b;
    return n;
}

int BoardCopy::swapValue(int c, int r, int c2, int r2) const {
    const CellCopy& a = cells[c][r];
    const CellCopy& b = cells[c2][r2];
    if (a.style == kColourBombStyle || b.style == kColourBombStyle) {
        if (a.style == kColourBombStyle && b.style == kColourBombStyle) {
            int all = 0;
            for (auto& col : cells)
                for (const CellCopy& x : col) all += x.kind > 0 && kinds::isJewelKind(x.kind);
            return all;
        }
        const CellCopy& other = a.style == kColourBombStyle ? b : a;
        if (other.style != 0) return kTwoSpecialsEstimate;
        int same = 1;
        for (auto& col : cells)
            for (const CellCopy& x : col) same += x.kind == other.kind;
        return same;
    }
    if (a.style != 0 && b.style != 0) return kTwoSpecialsEstimate;
    BoardCopy after = *this;
    std::swap(after.cells[c][r].kind, after.cells[c2][r2].kind);
    std::swap(after.cells[c][r].style, after.cells[c2][r2].style);
    return after.cellsInRuns();
}

std::vector<Move> BoardCopy::legalMoves() const {
    std::vector<Move> moves;
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLS; ++c) {
            const CellCopy& a = cells[c][r];
            if (!a.swappable || (tutorialOnly && !a.tutorial)) continue;
            const int targets[2][3] = {{c + 1, r, 1}, {c, r + 1, 2}};
            for (const auto& t : targets) {
                if (t[0] >= COLS || t[1] >= ROWS) continue;
                const CellCopy& b = cells[t[0]][t[1]];
                if (!b.swappable || (tutorialOnly && !b.tutorial)) continue;
                int value = swapValue(c, r, t[0], t[1]);
                if (value > 0) moves.push_back(Move{c, r, t[2], value});
            }
        }
    return moves;
}

const Move* bestMove(const std::vector<Move>& moves) {
    const Move* best = nullptr;
    for (const Move& m : moves)
        if (!best || m.value > best->value) best = &m;
    return best;
}

}  // namespace sim
