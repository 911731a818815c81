// The board rules of the level scene, restated for the tutorial replay. They follow the
// game's scan orders where the order decides the result (which piece of a fall line
// becomes special, which runs count as crossings); where only the final set matters
// (what an effect clears) the model just computes that set.
#include "tools/levels/TutorialBoard.h"

#include <algorithm>
#include <bit>

namespace levels {

namespace {

// A colour bomb's mask of 0 and the five bits of a fresh piece both fail this test, so neither can
// start or extend a line.
bool single(uint8_t colours) { return std::popcount(colours) == 1; }

bool contains(const std::vector<TutorialBoard::CellPos>& list, TutorialBoard::CellPos at) {
    return std::find(list.begin(), list.end(), at) != list.end();
}

}  // namespace

// Null means an empty cell as well as one off the board, so a caller that probes neighbours, such
// as the area bomb's sweep, can pass cells beyond the edge.
const TutorialBoard::Piece* TutorialBoard::piece(int col, int row) const {
    if (!inside(col, row) || !cell(col, row).hasPiece) return nullptr;
    return &cell(col, row).piece;
}

TutorialBoard::Piece* TutorialBoard::piece(int col, int row) {
    if (!inside(col, row) || !cell(col, row).hasPiece) return nullptr;
    return &cell(col, row).piece;
}

// Overwrites what the cell held and does no range check, so the cell must be on the board.
void TutorialBoard::place(int col, int row, const Piece& p) {
    cell(col, row).hasPiece = true;
    cell(col, row).piece = p;
}

// The piece is reset along with the flag because key() writes piece data for empty cells too;
// stale colours left here would make two equal boards look different.
void TutorialBoard::remove(int col, int row) {
    cell(col, row).hasPiece = false;
    cell(col, row).piece = Piece{};
}

// Bars and entry flags belong to the cell and stay put; just the pieces trade places.
void TutorialBoard::exchange(CellPos a, CellPos b) {
    Cell& ca = cell(a.first, a.second);
    Cell& cb = cell(b.first, b.second);
    std::swap(ca.hasPiece, cb.hasPiece);
    std::swap(ca.piece, cb.piece);
}

// The field test comes first, so a position off the board is refused before cell() turns it into
// an index. Marked pieces are refused too, which hides them from the run scans built on this test.
bool TutorialBoard::controllable(int col, int row) const {
    return field(col, row) && cell(col, row).hasPiece && !cell(col, row).bar &&
           !cell(col, row).piece.marked;
}

bool TutorialBoard::collectable(int col, int row) const { return controllable(col, row); }

// Two fresh pieces share the mask 0x1F and would compare equal; asking for a single bit first
// keeps undecided pieces out of lines.
bool TutorialBoard::sameColour(int col, int row, uint8_t colours) const {
    return collectable(col, row) && single(colours) && cell(col, row).piece.colours == colours;
}

// Tries windows across the board first, then windows down it, and stops at the first that fits.
// One piece must have a settled colour and one must still be open. The caller splits the reported
// piece into "is this colour" and "is not", and neither half can report the same window for the
// same piece again, so repeated calls come to an end.
bool TutorialBoard::findOpenColour(CellPos& at, int& colour) const {
    const int steps[2][2] = {{1, 0}, {0, 1}};
    for (const auto& d : steps) {
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kCols; ++col) {
                uint8_t common = kAnyColour;
                bool known = false;
                CellPos open{-1, -1};
                for (int i = 0; i < 3; ++i) {
                    int c = col + i * d[0], r = row + i * d[1];
                    if (!inside(c, r) || !collectable(c, r) || cell(c, r).piece.style == 80) {
                        common = 0;
                        break;
                    }
                    uint8_t colours = cell(c, r).piece.colours;
                    // Masks 0x04, 0x1F, 0x04 leave 0x04 in common, which is reported as colour 3.
                    // Once the middle piece is narrowed to 0x1B, the common mask is 0 and the
                    // window is dropped.
                    common &= colours;
                    if (single(colours)) known = true;
                    else if (open.first < 0) open = {c, r};
                }
                // Windows of new pieces only are not followed: see TutorialCheck.
                if (common != 0 && known && open.first >= 0) {
                    at = open;
                    colour = std::countr_zero(common) + 1;
                    return true;
                }
            }
        }
    }
    return false;
}

// Despite the singular name this returns all vertical runs together, and the horizontal ones when
// no vertical run exists.
std::vector<TutorialBoard::CellPos> TutorialBoard::firstLine() const {
    std::vector<CellPos> runs = runsByColumn();
    if (runs.empty()) runs = runsByRow();
    return runs;
}

bool TutorialBoard::hasLine() const { return !firstLine().empty(); }

// Walks the whole row and then the whole column of the piece, so a run of its colour counts even
// when it does not pass through the piece itself. The across cells come before the down cells, an
// order markSwapLine relies on to tell a bent line from a straight one. An undecided piece or a
// colour bomb gives an empty list.
std::vector<TutorialBoard::CellPos> TutorialBoard::linesThrough(CellPos at) const {
    std::vector<CellPos> result;
    const Piece* p = piece(at.first, at.second);
    if (!p || p->style == 80 || !single(p->colours)) return result;
    auto scan = [&](bool across) {
        std::vector<CellPos> run;
        int n = across ? kCols : kRows;
        // The extra step at i == n closes a run that reaches the end of the row or column.
        for (int i = 0; i <= n; ++i) {
            int c = across ? i : at.first, r = across ? at.second : i;
            if (i < n && sameColour(c, r, p->colours)) {
                run.push_back({c, r});
                continue;
            }
            if (run.size() >= 3)
                for (CellPos m : run)
                    if (!contains(result, m)) result.push_back(m);
            run.clear();
        }
    };
    scan(true);
    scan(false);
    return result;
}

// Expects the list as linesThrough returns it, with a piece on each cell. A moved piece that is
// already marked was taken by the other half of the swap, and is left alone.
void TutorialBoard::markSwapLine(const std::vector<CellPos>& line, CellPos moved) {
    Piece* jewel = piece(moved.first, moved.second);
    if (!jewel || jewel->marked || line.size() < 3) return;
    // The moved piece is marked with the rest and is released further down if it turns into a
    // special.
    for (CellPos m : line) piece(m.first, m.second)->marked = true;
    // A piece that is already special keeps its style and its mark, so the next collect pass sets
    // it off.
    if (jewel->style != 0) return;
    int style = 0;
    if (line.size() == 4) {
        style = line[0].second == line[1].second ? 60 : 50;
    } else if (line.size() >= 5) {
        // Counts the steps between neighbours in the list. A straight line of five gives 4 across
        // and 0 down, hence a colour bomb. The corner (2,4) (3,4) (4,4) (4,5) (4,6) gives 2 across
        // and 2 down, hence an area bomb.
        int across = 0, down = 0;
        for (size_t i = 1; i < line.size(); ++i) {
            if (line[i].second == line[i - 1].second) ++across;
            else if (line[i].first == line[i - 1].first) ++down;
        }
        style = across > 0 && down > 0 ? 70 : 80;
    }
    // A line of three leaves style at 0, and the moved piece goes with the others.
    if (style == 0) return;
    // Without this the new special would go off and be removed in the very pass that collects its
    // line.
    jewel->marked = false;
    jewel->style = style;
    if (style == 80) jewel->colours = 0;
}

// Lists the cells of vertical runs of three or more, column by column and top to bottom.
// makeGroups needs that order, because it rebuilds the runs by comparing neighbours in the list.
std::vector<TutorialBoard::CellPos> TutorialBoard::runsByColumn() const {
    std::vector<CellPos> runs;
    for (int col = 0; col < kCols; ++col) {
        for (int row = 0; row < kRows; ++row) {
            if (!collectable(col, row)) continue;
            uint8_t colours = cell(col, row).piece.colours;
            int end = row + 1;
            while (end < kRows && sameColour(col, end, colours) && cell(col, end).piece.style != 80) ++end;
            if (end - row < 3) continue;
            for (int r = row; r < end; ++r) runs.push_back({col, r});
            // Continues behind the run: for rows 2 to 5 end is 6, row becomes 5 and the loop moves
            // on to 6, so no cell is listed twice.
            row = end - 1;
        }
    }
    return runs;
}

// The same scan turned by a quarter, listing runs row by row and left to right.
std::vector<TutorialBoard::CellPos> TutorialBoard::runsByRow() const {
    std::vector<CellPos> runs;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            if (!collectable(col, row)) continue;
            uint8_t colours = cell(col, row).piece.colours;
            int end = col + 1;
            while (end < kCols && sameColour(end, row, colours) && cell(end, row).piece.style != 80) ++end;
            if (end - col < 3) continue;
            for (int c = col; c < end; ++c) runs.push_back({c, row});
            col = end - 1;
        }
    }
    return runs;
}

// A plain piece in a vertical and a horizontal run becomes an area bomb; the pieces next
// to it in both runs are marked. Repeats until no crossing is left.
void TutorialBoard::makeCrossings(std::vector<CellPos>& down, std::vector<CellPos>& across) {
    while (true) {
        // Pieces marked by an earlier crossing are skipped, so one piece cannot serve two bombs,
        // and a special is not turned into another one.
        auto it = std::find_if(down.begin(), down.end(), [&](CellPos p) {
            const Piece* pc = piece(p.first, p.second);
            return contains(across, p) && !pc->marked && pc->style == 0;
        });
        if (it == down.end()) return;
        CellPos cross = *it;
        uint8_t colours = piece(cross.first, cross.second)->colours;
        auto markAlong = [&](const std::vector<CellPos>& list, bool vertical) {
            // The positions are signed, so the backward walk can step to -1 and stop when the
            // crossing is first in its list.
            auto at = std::find(list.begin(), list.end(), cross) - list.begin();
            auto same = [&](CellPos p) {
                return (vertical ? p.first == cross.first : p.second == cross.second) &&
                       piece(p.first, p.second)->colours == colours;
            };
            for (auto i = at - 1; i >= 0 && same(list[i]); --i) piece(list[i].first, list[i].second)->marked = true;
            for (auto i = at + 1; i < static_cast<long>(list.size()) && same(list[i]); ++i)
                piece(list[i].first, list[i].second)->marked = true;
        };
        markAlong(down, true);
        markAlong(across, false);
        piece(cross.first, cross.second)->style = 70;
        // Leaving both lists keeps the new bomb unmarked; makeGroups would otherwise take it as
        // part of a line and mark it for removal.
        down.erase(std::find(down.begin(), down.end(), cross));
        across.erase(std::find(across.begin(), across.end(), cross));
    }
}

// Lines made by falls: a group of four becomes a stripe, five or more a colour bomb, on
// the piece that has just fallen into the line (else the last one of the group).
void TutorialBoard::makeGroups(const std::vector<CellPos>& runs, bool vertical) {
    // Cuts the flat list back into lines, marking pieces as it goes. Pieces that a crossing or the
    // earlier vertical call has marked are passed over, and they also end a group, so what remains
    // of a crossed line may be too short for a special.
    size_t i = 0;
    while (i < runs.size()) {
        CellPos first = runs[i];
        Piece* head = piece(first.first, first.second);
        if (head->marked) {
            ++i;
            continue;
        }
        std::vector<CellPos> group{first};
        head->marked = true;
        size_t j = i + 1;
        for (; j < runs.size(); ++j) {
            CellPos next = runs[j], last = group.back();
            Piece* p = piece(next.first, next.second);
            bool adjacent = vertical ? next.first == last.first && next.second == last.second + 1
                                     : next.second == last.second && next.first == last.first + 1;
            if (p->marked || p->colours != head->colours || !adjacent) break;
            p->marked = true;
            group.push_back(next);
        }
        i = j;
        // Groups below four stay marked and are simply collected.
        if (group.size() < 4) continue;
        int style = group.size() >= 5 ? 80 : (vertical ? 60 : 50);
        Piece* chosen = nullptr;
        // The first moved piece in list order wins, which is the topmost in a column and the
        // leftmost in a row.
        for (CellPos g : group)
            if (piece(g.first, g.second)->moved) {
                chosen = piece(g.first, g.second);
                break;
            }
        // An existing special in the chosen place is not replaced; it stays marked and goes off
        // with the group.
        if (chosen && chosen->style != 0) continue;
        if (!chosen) {
            Piece* last = piece(group.back().first, group.back().second);
            if (last->style != 0) continue;
            chosen = last;
        }
        chosen->style = style;
        chosen->marked = false;
        if (style == 80) chosen->colours = 0;
    }
}

// Both lists are taken before anything is marked, since a marked piece no longer counts in a run
// and crossings would be missed. Crossings then come before groups, so a shared piece becomes an
// area bomb before either line can claim it. Pieces marked by markSwapLine are collected here too.
bool TutorialBoard::collectPass(std::string& error) {
    std::vector<CellPos> down = runsByColumn();
    std::vector<CellPos> across = runsByRow();
    makeCrossings(down, across);
    makeGroups(down, true);
    makeGroups(across, false);
    // The moved flags have now done their work of choosing specials; clearing them on the
    // survivors keeps old falls from influencing the next pass.
    for (Cell& c : cells_)
        if (c.hasPiece && !c.piece.marked) c.piece.moved = false;
    return setOffMarked(error);
}

// Every marked special goes off, marking what its effect reaches (which may set off
// further specials); then every marked piece leaves the board.
bool TutorialBoard::setOffMarked(std::string& error) {
    // Remembers which cells have gone off, so two specials that reach each other do not trigger
    // forever.
    std::array<bool, kCols * kRows> done{};
    bool again = true;
    while (again) {
        again = false;
        for (int col = 0; col < kCols; ++col) {
            for (int row = 0; row < kRows; ++row) {
                Piece* p = piece(col, row);
                if (!p || !p->marked || done[row * kCols + col]) continue;
                done[row * kCols + col] = true;
                // The board is left half processed on this path, so the caller must drop it.
                if (p->style == 80) {
                    error = "the colour bomb at " + std::to_string(col) + "," + std::to_string(row) +
                            " goes off before step 6";
                    return false;
                }
                auto hit = [&](int c, int r) {
                    Piece* q = piece(c, r);
                    if (field(c, r) && q && !q->marked) {
                        q->marked = true;
                        // The sweep may already be past the piece just hit. A stripe at (3,5) that
                        // clears its row can mark a special at (1,5), whose column was scanned
                        // earlier, so another sweep is needed.
                        again = true;
                    }
                };
                if (p->style == 50)
                    for (int c = 0; c < kCols; ++c) hit(c, row);
                if (p->style == 60)
                    for (int r = 0; r < kRows; ++r) hit(col, r);
                if (p->style == 70)
                    for (int c = col - 1; c <= col + 1; ++c)
                        for (int r = row - 1; r <= row + 1; ++r) hit(c, r);
            }
        }
    }
    for (int col = 0; col < kCols; ++col)
        for (int row = 0; row < kRows; ++row)
            if (piece(col, row) && piece(col, row)->marked) remove(col, row);
    return true;
}

bool TutorialBoard::emptySlot(int col, int row) const {
    return inside(col, row) && !cell(col, row).hasPiece && !cell(col, row).bar;
}

// Marked pieces may drop as well; the mark does not hold a piece in place.
bool TutorialBoard::canDrop(int col, int row) const { return field(col, row) && cell(col, row).hasPiece; }

// Looks upward from the slot for what will fill it: a piece that can fall, or an empty entry cell.
// A bar on the way ends the search. slides() leaves such slots alone, so a straight drop goes
// before a diagonal one.
bool TutorialBoard::waitsForDrop(int col, int row) const {
    for (int n = row; n >= 1; --n) {
        if (cell(col, n).bar) return false;
        if (cell(col, n).hasPiece) return canDrop(col, n);
        if (cell(col, n).gen) return true;
    }
    return false;
}

// Rows from the bottom: each empty slot takes the first piece above it, so a column
// closes all its holes in one pass and they end up at its top.
bool TutorialBoard::fall(int col) {
    bool changed = false;
    for (int row = kRows - 1; row >= 0; --row) {
        if (!emptySlot(col, row)) continue;
        // With pieces in rows 3 and 5 and holes in 6 and 7, row 7 takes the piece from 5 and row 6
        // the one from 3, so the order of pieces is kept.
        for (int k = row - 1; k >= 0; --k) {
            if (cell(col, k).bar) break;
            if (!cell(col, k).hasPiece) continue;
            if (!canDrop(col, k)) break;
            Piece p = cell(col, k).piece;
            p.moved = true;
            remove(col, k);
            place(col, row, p);
            changed = true;
            break;
        }
    }
    return changed;
}

// A hole gets a new piece when an empty entry cell above it has a clear way down to it.
bool TutorialBoard::refill() {
    bool changed = false;
    for (int col = 1; col <= 8; ++col) {
        // Works from the bottom up because a new piece blocks the way to the holes under it: with
        // an entry in row 1, filling row 1 first would cut off row 3.
        for (int row = 9; row >= 1; --row) {
            if (cell(col, row).hasPiece || cell(col, row).bar) continue;
            bool entry = false, blocked = false;
            for (int k = row; k >= 1 && !blocked; --k) {
                if (cell(col, k).hasPiece || !cell(col, k).gen) continue;
                entry = true;
                for (int m = k + 1; m <= row; ++m)
                    if (cell(col, m).hasPiece || cell(col, m).bar) blocked = true;
            }
            if (!entry || blocked) continue;
            place(col, row, Piece{kAnyColour, 0, false, true});
            changed = true;
        }
    }
    return changed;
}

void TutorialBoard::fallAndRefill() {
    bool changed = true;
    while (changed) {
        changed = false;
        // The call stands before the "||" on purpose; the other way round, a first change would
        // skip the remaining columns.
        for (int col = 0; col < kCols; ++col) changed = fall(col) || changed;
        changed = refill() || changed;
    }
}

std::vector<TutorialBoard::Slide> TutorialBoard::slides() const {
    std::vector<Slide> options;
    for (int col = 0; col < kCols; ++col) {
        for (int row = kRows - 1; row >= 1; --row) {
            if (!emptySlot(col, row) || waitsForDrop(col, row) || cell(col, row).gen) continue;
            int first = preferLeft_ ? col - 1 : col + 1, second = preferLeft_ ? col + 1 : col - 1;
            // canDrop rejects columns outside the field, so the neighbours of an edge column need
            // no separate check.
            int from = canDrop(first, row - 1) ? first : canDrop(second, row - 1) ? second : -1;
            if (from < 0) continue;
            options.push_back({col, row, from});
            break;
        }
    }
    return options;
}

void TutorialBoard::applySlide(const Slide& slide) {
    Piece p = cell(slide.fromCol, slide.row - 1).piece;
    p.moved = true;
    remove(slide.fromCol, slide.row - 1);
    place(slide.col, slide.row, p);
    // With the left preferred, a slide into column 4 from column 3 turns the preference to the
    // right, while one from column 5 leaves it as it was.
    if (slide.fromCol == (preferLeft_ ? slide.col - 1 : slide.col + 1)) preferLeft_ = !preferLeft_;
}

// Bars are left out, so keys may be compared only between boards with the same bars, as those
// grown from one start are. The side preference is included because it decides which slides come
// next.
std::string TutorialBoard::key() const {
    std::string k;
    k.reserve(cells_.size() * 3);
    for (const Cell& c : cells_) {
        k.push_back(static_cast<char>((c.hasPiece ? 1 : 0) | (c.gen ? 2 : 0) | (c.piece.marked ? 4 : 0) |
                                      (c.piece.moved ? 8 : 0)));
        k.push_back(static_cast<char>(c.piece.colours));
        k.push_back(static_cast<char>(c.piece.style));
        k.append(reinterpret_cast<const char*>(&c.piece.id), sizeof c.piece.id);
    }
    k.push_back(preferLeft_ ? 'L' : 'R');
    return k;
}

}  // namespace levels
