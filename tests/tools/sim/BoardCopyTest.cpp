// The bot's move values: each swap is valued by recounting only the lines it touches, which
// must give what a plain count of the whole swapped board gives, whatever the board holds
// (runs already standing, cells that cannot be matched, colour bombs, gaps).
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "game/board/GameTypes.h"
#include "tools/sim/BoardCopy.h"

using sim::BoardCopy;

namespace {

// Cells that lie in three or more matchable pieces of one kind in a row or a column,
// counted cell by cell, the slow way.
int plainCount(const BoardCopy& b) {
    auto key = [&](int c, int r) {
        const sim::CellCopy& x = b.cells[c][r];
        return x.matchable && x.kind != kinds::COLOUR_BOMB ? x.kind : -1000;
    };
    auto runAt = [&](int c, int r, int dc, int dr) {
        int k = key(c, r);
        if (k == -1000) return false;
        int n = 1;
        for (int x = c + dc, y = r + dr; x < BoardCopy::COLS && y < BoardCopy::ROWS && key(x, y) == k; x += dc, y += dr) ++n;
        for (int x = c - dc, y = r - dr; x >= 0 && y >= 0 && key(x, y) == k; x -= dc, y -= dr) ++n;
        return n >= 3;
    };
    int n = 0;
    for (int c = 0; c < BoardCopy::COLS; ++c)
        for (int r = 0; r < BoardCopy::ROWS; ++r) n += runAt(c, r, 1, 0) || runAt(c, r, 0, 1);
    return n;
}

BoardCopy randomBoard(std::mt19937& rng, int colours) {
    BoardCopy b;
    std::uniform_int_distribution<int> kind(1, colours), pct(0, 99);
    for (auto& col : b.cells)
        for (sim::CellCopy& x : col) {
            if (pct(rng) < 8) continue;  // a gap
            x.kind = pct(rng) < 3 ? kinds::COLOUR_BOMB : kind(rng);
            x.swappable = pct(rng) < 95;
            x.matchable = pct(rng) < 90;
        }
    return b;
}

}  // namespace

TEST(BoardCopyTest, EverySwapIsValuedAsTheWholeSwappedBoardCounts) {
    std::mt19937 rng(7);
    int valued = 0;
    for (int round = 0; round < 300; ++round) {
        // Few colours leave runs standing before any swap; many leave almost none.
        BoardCopy b = randomBoard(rng, round % 2 ? 3 : 5);
        EXPECT_EQ(b.cellsInRuns(), plainCount(b));
        for (int c = 0; c < BoardCopy::COLS; ++c)
            for (int r = 0; r < BoardCopy::ROWS; ++r)
                // The moves' own pairs, the same pairs named from the other end, and two
                // cells that are not neighbours.
                for (auto [c2, r2] : {std::pair{c + 1, r}, std::pair{c, r + 1}, std::pair{c - 1, r},
                                      std::pair{c, r - 1}, std::pair{c + 2, r + 1}}) {
                    if (c2 < 0 || r2 < 0 || c2 >= BoardCopy::COLS || r2 >= BoardCopy::ROWS) continue;
                    BoardCopy after = b;
                    std::swap(after.cells[c][r].kind, after.cells[c2][r2].kind);
                    ASSERT_EQ(b.swapValue(c, r, c2, r2), plainCount(after))
                        << "round " << round << " swap (" << c << ", " << r << ") with (" << c2 << ", " << r2 << ")";
                    ++valued;
                }
        // The moves offered carry the same values.
        for (const sim::Move& m : b.legalMoves()) {
            int c2 = m.direction == 1 ? m.col + 1 : m.col, r2 = m.direction == 2 ? m.row + 1 : m.row;
            EXPECT_EQ(m.value, b.swapValue(m.col, m.row, c2, r2));
            EXPECT_GT(m.value, 0);
        }
    }
    EXPECT_GT(valued, 1000);
}
