#include "tools/sim/BoardCopy.h"

#include <array>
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

void fillRunKeys(const BoardCopy& b, RunKeys& key) {
    for (int c = 0; c < BoardCopy::COLS; ++c)
        for (int r = 0; r < BoardCopy::ROWS; ++r)
            key[c][r] = runKey(b.cells[c][r], b.cells[c][r].kind);
}

using Mask = unsigned;

bool same(int a, int b) { return a == b && a != kNoRun; }

// Bit i set when cells i and i + 1 of a line carry the same run key.
template <class At>
Mask pairsOf(int n, At at) {
    Mask m = 0;
    for (int i = 0; i + 1 < n; ++i) m |= static_cast<Mask>(same(at(i), at(i + 1))) << i;
    return m;
}

// The cells of runs of three or more, from a line's equal pairs: two equal pairs in a row
// are three equal cells.
Mask runsOf(Mask pairs) {
    Mask three = pairs & (pairs >> 1);
    return three | three << 1 | three << 2;
}

// Sets or clears bit i.
Mask withBit(Mask m, int i, bool on) { return (m & ~(Mask{1} << i)) | static_cast<Mask>(on) << i; }
bool bit(Mask m, int i) { return (m >> i) & 1; }
// Masks hold at most twelve bits. Without a popcount instruction in the baseline target the
// builtin is a library call, which the bot's search made some 100,000 times a level; the
// table is one load.
constexpr auto kBitsIn = [] {
    std::array<unsigned char, 1 << 12> t{};
    for (unsigned i = 1; i < t.size(); ++i) t[i] = static_cast<unsigned char>(t[i >> 1] + (i & 1));
    return t;
}();
int count(Mask m) { return m < kBitsIn.size() ? kBitsIn[m] : __builtin_popcount(m); }

}  // namespace

// The board's runs as bit masks, kept so that a swap recounts only its own rows and
// columns (no other line changes); the bot tries about a hundred swaps a move. Per line,
// the pairs of equal neighbours; a swap changes at most three pairs of a line, so its
// lines' runs are the kept pairs with those few bits set again.
struct RunCount {
    RunKeys key;
    Mask rowPairs[kRows], colPairs[kCols];
    Mask rowRuns[kRows], colRuns[kCols];  // bit = column in a row, row in a column
    Mask colRunsByRow[kRows];             // bit c: (c, r) lies in a run of its column
    Mask rowRunsByCol[kCols];             // bit r: (c, r) lies in a run of its row
    int total = 0;

    explicit RunCount(const RunKeys& k) {
        std::memcpy(key, k, sizeof key);
        for (int r = 0; r < kRows; ++r) {
            rowPairs[r] = pairsOf(kCols, [&](int c) { return key[c][r]; });
            rowRuns[r] = runsOf(rowPairs[r]);
        }
        for (int c = 0; c < kCols; ++c) {
            colPairs[c] = pairsOf(kRows, [&](int r) { return key[c][r]; });
            colRuns[c] = runsOf(colPairs[c]);
        }
        for (int r = 0; r < kRows; ++r) colRunsByRow[r] = 0;
        for (int c = 0; c < kCols; ++c) rowRunsByCol[c] = 0;
        for (int c = 0; c < kCols; ++c)
            for (int r = 0; r < kRows; ++r) {
                colRunsByRow[r] |= static_cast<Mask>(bit(colRuns[c], r)) << c;
                rowRunsByCol[c] |= static_cast<Mask>(bit(rowRuns[r], c)) << r;
            }
        for (int r = 0; r < kRows; ++r) total += count(rowRuns[r] | colRunsByRow[r]);
    }

    // The pairs of column c once its cell at row r holds `k`.
    Mask colPairsWith(int c, int r, int k) const {
        Mask m = colPairs[c];
        if (r > 0) m = withBit(m, r - 1, same(key[c][r - 1], k));
        if (r + 1 < kRows) m = withBit(m, r, same(k, key[c][r + 1]));
        return m;
    }
    Mask rowPairsWith(int r, int c, int k) const {
        Mask m = rowPairs[r];
        if (c > 0) m = withBit(m, c - 1, same(key[c - 1][r], k));
        if (c + 1 < kCols) m = withBit(m, c, same(k, key[c + 1][r]));
        return m;
    }

    // Cells in runs once (c, r) holds `a` and its right neighbour `b`.
    int withRowSwap(int c, int r, int a, int b) const {
        Mask pairs = rowPairs[r];
        if (c > 0) pairs = withBit(pairs, c - 1, same(key[c - 1][r], a));
        pairs = withBit(pairs, c, same(a, b));
        if (c + 2 < kCols) pairs = withBit(pairs, c + 1, same(b, key[c + 2][r]));
        const Mask row = runsOf(pairs);
        const Mask col0 = runsOf(colPairsWith(c, r, a)), col1 = runsOf(colPairsWith(c + 1, r, b));
        const Mask both = Mask{3} << c;
        const Mask colsInRow = (colRunsByRow[r] & ~both) | static_cast<Mask>(bit(col0, r)) << c |
                               static_cast<Mask>(bit(col1, r)) << (c + 1);
        const Mask notRow = ~(Mask{1} << r);
        int n = total - count(rowRuns[r] | colRunsByRow[r]) + count(row | colsInRow);
        n += count((col0 | rowRunsByCol[c]) & notRow) - count((colRuns[c] | rowRunsByCol[c]) & notRow);
        n += count((col1 | rowRunsByCol[c + 1]) & notRow) - count((colRuns[c + 1] | rowRunsByCol[c + 1]) & notRow);
        return n;
    }

    // Cells in runs once (c, r) holds `a` and its lower neighbour `b`.
    int withColSwap(int c, int r, int a, int b) const {
        Mask pairs = colPairs[c];
        if (r > 0) pairs = withBit(pairs, r - 1, same(key[c][r - 1], a));
        pairs = withBit(pairs, r, same(a, b));
        if (r + 2 < kRows) pairs = withBit(pairs, r + 1, same(b, key[c][r + 2]));
        const Mask col = runsOf(pairs);
        const Mask row0 = runsOf(rowPairsWith(r, c, a)), row1 = runsOf(rowPairsWith(r + 1, c, b));
        const Mask both = Mask{3} << r;
        const Mask rowsInCol = (rowRunsByCol[c] & ~both) | static_cast<Mask>(bit(row0, c)) << r |
                               static_cast<Mask>(bit(row1, c)) << (r + 1);
        const Mask notCol = ~(Mask{1} << c);
        int n = total - count(colRuns[c] | rowRunsByCol[c]) + count(col | rowsInCol);
        n += count((row0 | colRunsByRow[r]) & notCol) - count((rowRuns[r] | colRunsByRow[r]) & notCol);
        n += count((row1 | colRunsByRow[r + 1]) & notCol) - count((rowRuns[r + 1] | colRunsByRow[r + 1]) & notCol);
        return n;
    }

    // Cells in runs with (c, r) keyed `a` and (c2, r2) keyed `b`.
    int withSwap(int c, int r, int a, int c2, int r2, int b) const {
        if (r2 == r && c2 == c + 1) return withRowSwap(c, r, a, b);
        if (c2 == c && r2 == r + 1) return withColSwap(c, r, a, b);
        if (r2 == r && c == c2 + 1) return withRowSwap(c2, r, b, a);
        if (c2 == c && r == r2 + 1) return withColSwap(c, r2, b, a);
        // Not neighbours (no move, but the question may be asked): the whole board again.
        RunKeys swapped;
        std::memcpy(swapped, key, sizeof swapped);
        swapped[c][r] = a;
        swapped[c2][r2] = b;
        return RunCount(swapped).total;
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
