#include "tools/sim/BoardCopy.h"

#include <cstring>
#include <limits>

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

namespace {

// Per cell the kind a run is made of, or kNoRun where no run can pass (a piece that cannot
// be matched, a colour bomb). The bot values about a hundred swaps a move, so each one
// works on these keys instead of a copy of the whole board.
using RunKeys = BoardCopy::RunKeys;
constexpr int kNoRun = std::numeric_limits<int>::min();

int runKey(const CellCopy& cell, int kind) { return cell.matchable && kind != kinds::COLOUR_BOMB ? kind : kNoRun; }

int countCellsInRuns(const RunKeys& key) {
    constexpr int COLS = BoardCopy::COLS, ROWS = BoardCopy::ROWS;
    bool inRun[COLS][ROWS] = {};
    for (int r = 0; r < ROWS; ++r)
        for (int start = 0, c = 1; c <= COLS; ++c) {
            if (c < COLS && key[c][r] != kNoRun && key[c][r] == key[start][r]) continue;
            if (key[start][r] != kNoRun && c - start >= 3)
                for (int k = start; k < c; ++k) inRun[k][r] = true;
            start = c;
        }
    for (int c = 0; c < COLS; ++c)
        for (int start = 0, r = 1; r <= ROWS; ++r) {
            if (r < ROWS && key[c][r] != kNoRun && key[c][r] == key[c][start]) continue;
            if (key[c][start] != kNoRun && r - start >= 3)
                for (int k = start; k < r; ++k) inRun[c][k] = true;
            start = r;
        }
    int n = 0;
    for (auto& col : inRun)
        for (bool b : col) n += b;
    return n;
}

void fillRunKeys(const BoardCopy& b, RunKeys& key) {
    for (int c = 0; c < BoardCopy::COLS; ++c)
        for (int r = 0; r < BoardCopy::ROWS; ++r)
            key[c][r] = runKey(b.cells[c][r], b.cells[c][r].kind);
}

}  // namespace

int BoardCopy::cellsInRuns() const {
    RunKeys key;
    fillRunKeys(*this, key);
    return countCellsInRuns(key);
}

int BoardCopy::swapValue(int c, int r, int c2, int r2) const {
    RunKeys key;
    fillRunKeys(*this, key);
    return swapValue(key, c, r, c2, r2);
}

int BoardCopy::swapValue(const RunKeys& keys, int c, int r, int c2, int r2) const {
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
    // The pieces change places; whether a cell can be matched stays with the cell.
    RunKeys after;
    std::memcpy(after, keys, sizeof after);
    after[c][r] = runKey(a, b.kind);
    after[c2][r2] = runKey(b, a.kind);
    return countCellsInRuns(after);
}

std::vector<Move> BoardCopy::legalMoves() const {
    std::vector<Move> moves;
    RunKeys keys;
    fillRunKeys(*this, keys);
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLS; ++c) {
            const CellCopy& a = cells[c][r];
            if (!a.swappable || (tutorialOnly && !a.tutorial)) continue;
            const int targets[2][3] = {{c + 1, r, 1}, {c, r + 1, 2}};
            for (const auto& t : targets) {
                if (t[0] >= COLS || t[1] >= ROWS) continue;
                const CellCopy& b = cells[t[0]][t[1]];
                if (!b.swappable || (tutorialOnly && !b.tutorial)) continue;
                int value = swapValue(keys, c, r, t[0], t[1]);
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
