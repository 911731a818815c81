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
// be matched, a colour bomb).
using RunKeys = BoardCopy::RunKeys;
constexpr int kNoRun = std::numeric_limits<int>::min();

int runKey(const CellCopy& cell, int kind) { return cell.matchable && kind != kinds::COLOUR_BOMB ? kind : kNoRun; }

constexpr int kCols = BoardCopy::COLS, kRows = BoardCopy::ROWS;

// Marks the cells of runs of three or more along one line of `n` cells, read through `at`.
template <class At>
void markLine(int n, At at, bool* out) {
    for (int start = 0, i = 1; i <= n; ++i) {
        if (i < n && at(i) != kNoRun && at(i) == at(start)) continue;
        bool run = at(start) != kNoRun && i - start >= 3;
        for (int k = start; k < i; ++k) out[k] = run;
        start = i;
    }
}

void markRow(const RunKeys& key, int r, bool (&out)[kCols]) {
    markLine(kCols, [&](int c) { return key[c][r]; }, out);
}
void markCol(const RunKeys& key, int c, bool (&out)[kRows]) {
    markLine(kRows, [&](int r) { return key[c][r]; }, out);
}

void fillRunKeys(const BoardCopy& b, RunKeys& key) {
    for (int c = 0; c < BoardCopy::COLS; ++c)
        for (int r = 0; r < BoardCopy::ROWS; ++r)
            key[c][r] = runKey(b.cells[c][r], b.cells[c][r].kind);
}

}  // namespace

// The board's runs, kept so that a swap recounts only its own two rows and columns (no
// other line changes); the bot tries about a hundred swaps a move.
struct RunCount {
    RunKeys key;
    bool row[kRows][kCols], col[kCols][kRows];
    int total = 0;

    explicit RunCount(const RunKeys& k) {
        std::memcpy(key, k, sizeof key);
        for (int r = 0; r < kRows; ++r) markRow(key, r, row[r]);
        for (int c = 0; c < kCols; ++c) markCol(key, c, col[c]);
        for (int c = 0; c < kCols; ++c)
            for (int r = 0; r < kRows; ++r) total += row[r][c] || col[c][r];
    }

    // Cells in runs with (c, r) keyed `a` and (c2, r2) keyed `b`.
    int withSwap(int c, int r, int a, int c2, int r2, int b) {
        const int oldA = key[c][r], oldB = key[c2][r2];
        key[c][r] = a;
        key[c2][r2] = b;
        const int rows[2] = {r, r2}, cols[2] = {c, c2};
        const int nRows = r == r2 ? 1 : 2, nCols = c == c2 ? 1 : 2;
        bool newRow[2][kCols], newCol[2][kRows];
        for (int i = 0; i < nRows; ++i) markRow(key, rows[i], newRow[i]);
        for (int i = 0; i < nCols; ++i) markCol(key, cols[i], newCol[i]);
        key[c][r] = oldA;
        key[c2][r2] = oldB;
        auto rowIndex = [&](int y) { return y == rows[0] ? 0 : nRows == 2 && y == rows[1] ? 1 : -1; };
        auto colIndex = [&](int x) { return x == cols[0] ? 0 : nCols == 2 && x == cols[1] ? 1 : -1; };
        int n = total;
        auto recount = [&](int x, int y) {
            int ri = rowIndex(y), ci = colIndex(x);
            bool before = row[y][x] || col[x][y];
            bool after = (ri >= 0 ? newRow[ri][x] : row[y][x]) || (ci >= 0 ? newCol[ci][y] : col[x][y]);
            n += static_cast<int>(after) - static_cast<int>(before);
        };
        for (int i = 0; i < nRows; ++i)
            for (int x = 0; x < kCols; ++x) recount(x, rows[i]);
        for (int i = 0; i < nCols; ++i)
            for (int y = 0; y < kRows; ++y)
                if (rowIndex(y) < 0) recount(cols[i], y);
        return n;
    }
};

int BoardCopy::cellsInRuns() const {
    RunKeys key;
    fillRunKeys(*this, key);
    return RunCount(key).total;
}

int BoardCopy::swapValue(int c, int r, int c2, int r2) const {
    RunKeys key;
    fillRunKeys(*this, key);
    RunCount runs(key);
    return swapValue(runs, c, r, c2, r2);
}

int BoardCopy::swapValue(RunCount& runs, int c, int r, int c2, int r2) const {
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
    return runs.withSwap(c, r, runKey(a, b.kind), c2, r2, runKey(b, a.kind));
}

std::vector<Move> BoardCopy::legalMoves() const {
    std::vector<Move> moves;
    RunKeys keys;
    fillRunKeys(*this, keys);
    RunCount runs(keys);
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLS; ++c) {
            const CellCopy& a = cells[c][r];
            if (!a.swappable || (tutorialOnly && !a.tutorial)) continue;
            const int targets[2][3] = {{c + 1, r, 1}, {c, r + 1, 2}};
            for (const auto& t : targets) {
                if (t[0] >= COLS || t[1] >= ROWS) continue;
                const CellCopy& b = cells[t[0]][t[1]];
                if (!b.swappable || (tutorialOnly && !b.tutorial)) continue;
                int value = swapValue(runs, c, r, t[0], t[1]);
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
