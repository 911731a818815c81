/*
 * Holds the tutorial's page tables and turns them into the line a swap makes and the board edits a
 * page needs. tutorialLine orders the cells of one line from the page table, and
 * prepareTutorialPage fills and recolours a board just before its page. tutorialLine does not
 * check its page number, which must lie within the table.
 */
#include "tools/levels/TutorialScript.h"

#include <algorithm>

namespace levels {

namespace {

struct Recolour {
    int page;
    TutorialBoard::CellPos at;
    int colour;
};

// Style edits (pages 7 to 12) need no replay: they only restyle pieces in place.
const Recolour kRecolours[] = {{1, {5, 5}, 4}, {2, {3, 7}, 4}, {2, {3, 8}, 4}, {5, {8, 7}, 2}};

}  // namespace

const std::vector<TutorialPage>& tutorialPages() {
    static const std::vector<TutorialPage> pages = {
        {{4, 4}, {4, 5}, {4, 5}, {{4, 4}, {3, 5}, {5, 5}, {4, 5}}},
        {{3, 5}, {3, 6}, {3, 5}, {{3, 5}, {3, 6}, {2, 5}, {4, 5}, {5, 5}}},
        {{3, 5}, {3, 6}, {3, 6}, {{3, 5}, {3, 6}, {3, 7}, {3, 8}}},
        {{5, 5}, {4, 5}, {5, 5}, {{5, 3}, {5, 4}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}},
        {{5, 5}, {5, 6}, {5, 6}, {{5, 5}, {5, 6}, {5, 7}, {5, 8}}},
        {{6, 7}, {6, 6}, {6, 7}, {{6, 6}, {8, 7}, {7, 7}, {6, 7}, {5, 7}, {4, 7}}},
        {{6, 7}, {7, 7}, {6, 7}, {{6, 7}, {7, 7}}},
        {{6, 8}, {5, 8}, {6, 8}, {{6, 8}, {5, 8}}},
        {{4, 4}, {4, 5}, {4, 4}, {{4, 4}, {4, 5}}},
        {{4, 6}, {4, 7}, {4, 6}, {{4, 6}, {4, 7}}},
        {{3, 8}, {4, 8}, {3, 8}, {{3, 8}, {4, 8}}},
        {{3, 8}, {4, 8}, {3, 8}, {{3, 8}, {4, 8}}},
        {{3, 8}, {4, 8}, {3, 8}, {{3, 8}, {4, 8}}},
    };
    return pages;
}

std::vector<TutorialBoard::CellPos> tutorialLine(int page) {
    const TutorialPage& p = tutorialPages()[page];
    TutorialBoard::CellPos other = p.into == p.first ? p.second : p.first;
    std::vector<TutorialBoard::CellPos> row, col;
    for (TutorialBoard::CellPos c : p.lifted) {
        if (c == other) continue;
        (c.second == p.into.second ? row : col).push_back(c);
    }
    std::sort(row.begin(), row.end());
    std::sort(col.begin(), col.end(), [](auto a, auto b) { return a.second < b.second; });
    // Page 2 gives row {(3, 6)} and col {(3, 7), (3, 8)}, so (3, 6) moves over and the result runs
    // down from it. On page 3 the row has three cells, so (5, 5) stays there and is not listed
    // twice.
    if (row.size() < 3) {  // a line down only: the into cell belongs to the column
        col.insert(col.end(), row.begin(), row.end());
        std::sort(col.begin(), col.end(), [](auto a, auto b) { return a.second < b.second; });
        row.clear();
    }
    row.insert(row.end(), col.begin(), col.end());
    return row;
}

void prepareTutorialPage(TutorialBoard& b, int page, int& nextId) {
    if (page <= kTutorialLinePages) {
        int kind = 1;
        for (int c = 0; c < TutorialBoard::kCols; ++c)
            for (int r = 0; r < TutorialBoard::kRows; ++r) {
                if (c < 2 || c > 7 || r < 2 || r > 8 || b.piece(c, r) || b.bar(c, r)) continue;
                b.place(c, r, TutorialBoard::Piece{static_cast<uint8_t>(1u << (kind - 1)), 0, false, false, nextId++});
                // Only a filled cell advances the colour, so each colour depends on how many empty
                // cells came before it.
                kind = kind % 5 + 1;
            }
    }
    // Runs after the fill, so it can also replace a piece placed just above. The fresh id keeps
    // conditions noted for the old piece from applying to the new one.
    for (const Recolour& e : kRecolours)
        if (e.page == page && b.piece(e.at.first, e.at.second))
            b.place(e.at.first, e.at.second,
                    TutorialBoard::Piece{static_cast<uint8_t>(1u << (e.colour - 1)), 0, false, false, nextId++});
}

}  // namespace levels
