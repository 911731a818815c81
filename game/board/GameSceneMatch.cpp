// Match finding: pure queries over the grid and layers. None of them changes the board.
//
// Watch out: result order matters (specials are placed by list position), and a run in a
// piece's row or column counts for that piece even when the piece is not in it.
// hasCollectAllJewel runs on every idle frame, so it answers without building lists.
#include <cstdlib>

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

std::vector<Jewel*> GameScene::collectAllJewelRow() const {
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
