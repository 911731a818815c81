// Match finding: pure queries over the grid and layers. None of them changes the board.
//
// Watch out: result order matters (specials are placed by list position), and a run in a
// piece's row or column counts for that piece even when the piece is not in it.
// hasCollectAllJewel runs on every idle frame, so it answers without building lists.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "game/board/GameScene.h"

namespace {

// Appends `j` unless it is already there.
void addUnique(std::vector<Jewel*>& out, Jewel* j) {
    for (Jewel* k : out)
        if (k == j) return;
    out.push_back(j);
}

// How many pieces collectJewelByRow (dc 1) or collectJewelByCol (dr 1) would give for
// `jewel`, counting no further than `limit`: most pieces start no run, and the question
// then needs no list.
int runAfter(const GameScene& scene, const Jewel* jewel, int dc, int dr, int limit) {
    int n = 0;
    for (int c = jewel->col + dc, r = jewel->row + dr; n < limit && c < GameScene::COLS && r < GameScene::ROWS;
         c += dc, r += dr) {
        if (!scene.isJewelCanCollect(c, r)) break;
        const Jewel* j = scene.board.jewelGrid[c][r];
        if (j->isMarked() || j->kind != jewel->kind || j->style == PieceStyle::ColourBomb) break;
        ++n;
    }
    return n;
}

}  // namespace

std::vector<Jewel*> GameScene::getCollectJewels(Jewel* jewel) const {
    std::vector<Jewel*> result;
    if (!jewel || jewel->style == PieceStyle::ColourBomb) return result;
    const int kind = jewel->kind;
    // Walks one line of cells; every closed run of three or more is added in line order.
    auto scan = [&](int count, auto cellAt) {
        int start = 0, len = 0;
        for (int i = 0; i <= count; ++i) {
            bool match = false;
            if (i < count) {
                auto [c, r] = cellAt(i);
                match = isJewelCanCollect(c, r) && board.jewelGrid[c][r]->kind == kind;
            }
            if (match) {
                if (len++ == 0) start = i;
                continue;
            }
            if (len >= 3)
                for (int k = start; k < start + len; ++k) {
                    auto [c, r] = cellAt(k);
                    addUnique(result, board.jewelGrid[c][r]);
                }
            len = 0;
        }
    };
    scan(COLS, [&](int i) { return std::pair<int, int>(i, jewel->row); });
    scan(ROWS, [&](int i) { return std::pair<int, int>(jewel->col, i); });
    return result;
}

std::vector<Jewel*> GameScene::collectJewelByRow(Jewel* jewel) const {
    std::vector<Jewel*> out;
    for (int c = jewel->col + 1; c < COLS; ++c) {
        if (!isJewelCanCollect(c, jewel->row)) break;
        Jewel* j = board.jewelGrid[c][jewel->row];
        if (j->isMarked() || j->kind != jewel->kind || j->style == PieceStyle::ColourBomb) break;
        out.push_back(j);
    }
    return out;
}

std::vector<Jewel*> GameScene::collectJewelByCol(Jewel* jewel) const {
    std::vector<Jewel*> out;
    for (int r = jewel->row + 1; r < ROWS; ++r) {
        if (!isJewelCanCollect(jewel->col, r)) break;
        Jewel* j = board.jewelGrid[jewel->col][r];
        if (j->isMarked() || j->kind != jewel->kind || j->style == PieceStyle::ColourBomb) break;
        out.push_back(j);
    }
    return out;
}

namespace {

// What the line scans read of each cell, at its flat [c][r] index: -1 without a
// collectable piece (isJewelCanCollect), else twice its kind, plus one for a colour bomb,
// which only ever starts a run. Read once per scan instead of cell by cell for every piece
// a run is tried from; the border cells hold -1, so a run stops at the field's edge.
struct LineCells {
    int code[GameScene::COLS * GameScene::ROWS];
};

// False when some collectable piece does not stand where its own col and row say (the
// scans walk on from a piece's fields) or has a negative kind: such a board takes the
// cell-by-cell walk.
bool readLineCells(const GameScene& scene, LineCells& out) {
    std::fill(std::begin(out.code), std::end(out.code), -1);
    // The cells of column 0, whose copies run on column by column.
    const BoardModel::ColumnCells cells = scene.board.columnCells(0);
    for (int c = 1; c <= 8; ++c) {
        const int* jewel = cells.jewel + c * GameScene::ROWS;
        const int* ice = cells.ice + c * GameScene::ROWS;
        const int* bar = cells.bar + c * GameScene::ROWS;
        for (int r = 1; r <= 9; ++r) {
            if (!jewel[r] || ice[r] || bar[r]) continue;
            const Jewel* j = scene.board.jewelGrid[c][r];
            if (!j || !kinds::isJewelKind(j->kind) || j->isMarked()) continue;
            if (j->col != c || j->row != r || j->kind < 0) return false;
            out.code[c * GameScene::ROWS + r] = 2 * j->kind + (j->style == PieceStyle::ColourBomb);
        }
    }
    return true;
}

// Every run of three or more down the columns (Step 1) or along the rows (Step ROWS), in
// the order of collectAllJewelCol and collectAllJewelRow: a collectable piece and the
// pieces after it of its kind that are no colour bombs, the scan going on after the run.
template <int Step>
std::vector<Jewel*> runsOf(const GameScene& scene, const LineCells& cells) {
    constexpr int ROWS = GameScene::ROWS;
    constexpr bool down = Step == 1;
    std::vector<Jewel*> out;
    Jewel* const* grid = &scene.board.jewelGrid[0][0];
    for (int line = 1; line <= (down ? 8 : 9); ++line) {
        for (int at = 1; at <= (down ? 9 : 8); ++at) {
            const int i = down ? line * ROWS + at : at * ROWS + line;
            const int code = cells.code[i];
            if (code < 0) continue;
            const int follower = code & ~1;
            int n = 0;
            while (cells.code[i + (n + 1) * Step] == follower) ++n;
            if (n < 2) continue;
            if (out.empty()) out.reserve(4 * (n + 1));  // a collect pass holds a few runs
            for (int x = 0; x <= n; ++x) out.push_back(grid[i + x * Step]);
            at += n;
        }
    }
    return out;
}

}  // namespace

void GameScene::collectAllRuns(std::vector<Jewel*>& columns, std::vector<Jewel*>& rows) const {
    if (LineCells cells; readLineCells(*this, cells)) {
        columns = runsOf<1>(*this, cells);
        rows = runsOf<ROWS>(*this, cells);
        return;
    }
    columns = collectAllJewelCol();
    rows = collectAllJewelRow();
}

std::vector<Jewel*> GameScene::collectAllJewelRow() const {
    if (LineCells cells; readLineCells(*this, cells)) return runsOf<ROWS>(*this, cells);
    std::vector<Jewel*> out;
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            if (!isJewelCanCollect(c, r)) continue;
            Jewel* j = board.jewelGrid[c][r];
            if (runAfter(*this, j, 1, 0, 2) < 2) continue;
            std::vector<Jewel*> run = collectJewelByRow(j);
            if (run.size() < 2) continue;
            out.push_back(j);
            out.insert(out.end(), run.begin(), run.end());
            c = run.back()->col;
        }
    }
    return out;
}

std::vector<Jewel*> GameScene::collectAllJewelCol() const {
    if (LineCells cells; readLineCells(*this, cells)) return runsOf<1>(*this, cells);
    std::vector<Jewel*> out;
    for (int c = 0; c < COLS; ++c) {
        for (int r = 0; r < ROWS; ++r) {
            if (!isJewelCanCollect(c, r)) continue;
            Jewel* j = board.jewelGrid[c][r];
            if (runAfter(*this, j, 0, 1, 2) < 2) continue;
            std::vector<Jewel*> run = collectJewelByCol(j);
            if (run.size() < 2) continue;
            out.push_back(j);
            out.insert(out.end(), run.begin(), run.end());
            r = run.back()->row;
        }
    }
    return out;
}

bool GameScene::hasCollectAllJewel() const {
    if (status.gameStatus == GameStatus::Bonus && !status.bonusCells.empty()) return false;
    return board.hasCollectWaiting();
}

// The pieces of `jewel`'s kind that line up with cell (c, r) along one axis (dc, dr), both
// ways from it, stopping at ice, a non-jewel cell, another kind or the piece itself; with
// at least two of them the piece is appended last and the answer is true.
bool GameScene::checkSwapLine(Jewel* jewel, int c, int r, int dc, int dr, std::vector<Jewel*>& list) const {
    list.clear();
    if (!isJewelExist(c, r) || !board.jewelGrid[c][r] || getMapIce(c, r)) return false;
    auto walk = [&](int step) {
        for (int x = c + step * dc, y = r + step * dr; x >= 0 && x < COLS && y >= 0 && y < ROWS;
             x += step * dc, y += step * dr) {
            if (!isJewel(x, y) || getMapIce(x, y)) return;
            Jewel* j = board.jewelGrid[x][y];
            if (j == jewel || j->kind != jewel->kind) return;
            list.push_back(j);
        }
    };
    walk(+1);
    walk(-1);
    if (list.size() < 2) return false;
    list.push_back(jewel);
    return true;
}

bool GameScene::checkSwapRow(Jewel* jewel, int c, int r, std::vector<Jewel*>& list) const {
    return checkSwapLine(jewel, c, r, 0, 1, list);
}

bool GameScene::checkSwapCol(Jewel* jewel, int c, int r, std::vector<Jewel*>& list) const {
    return checkSwapLine(jewel, c, r, 1, 0, list);
}

bool GameScene::checkSwapJewel(int c, int r, std::vector<Jewel*>& list) const {
    list.clear();
    Jewel* j = getJewel(c, r);
    if (!j) return false;
    auto tryNeighbour = [&](int nc, int nr) {
        if (!isJewelControler(nc, nr)) return false;
        Jewel* k = board.jewelGrid[nc][nr];
        return checkSwapCol(j, nc, nr, list) || checkSwapRow(j, nc, nr, list) ||
               checkSwapCol(k, c, r, list) || checkSwapRow(k, c, r, list);
    };
    if (tryNeighbour(c + 1, r) || tryNeighbour(c, r + 1)) return true;
    list.clear();
    return false;
}

std::vector<Jewel*> GameScene::checkEatable(int c, int r) const {
    std::vector<Jewel*> list;
    if (!isJewelControler(c, r)) return list;
    Jewel* j = board.jewelGrid[c][r];
    const int nb[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
    if (j->style == PieceStyle::ColourBomb || j->style != PieceStyle::Plain) {
        for (const auto& n : nb) {
            if (!isJewelControler(n[0], n[1])) continue;
            Jewel* k = board.jewelGrid[n[0]][n[1]];
            if (j->style == PieceStyle::ColourBomb || k->style != PieceStyle::Plain) return {j, k};
        }
    }
    if (kinds::isJewelKind(j->kind) && checkSwapJewel(c, r, list)) return list;
    return {};
}

bool GameScene::hasContaint(int c, int r, const std::vector<Jewel*>& list) {
    for (Jewel* j : list)
        if (j && j->col == c && j->row == r) return true;
    return false;
}

Jewel* GameScene::searchAliveJewel() const {
    std::vector<Jewel*> found;
    for (int r = ROWS - 1; r >= 0; --r)
        for (int c = COLS - 1; c >= 0; --c)
            if (isJewel(c, r) && board.jewelGrid[c][r]->style == PieceStyle::Plain) found.push_back(board.jewelGrid[c][r]);
    if (found.empty()) return nullptr;
    return found[static_cast<size_t>(lrand48()) % found.size()];
}
