/*
 * Finds a starting board on which the scripted tutorial works. Candidate shapes are tried from the
 * simplest up; each is played through with pieces whose colours are still open, told apart by id,
 * while Conditions collects which pieces must match and which threes must not. The Solver then
 * picks colours that meet these conditions, and the finished design has to pass
 * replayTutorialBoard before it is accepted. Conditions refer to ids alone, so followScript must
 * number the starting pieces in the order in which designTutorial reads the colours back.
 */
#include "tools/levels/TutorialSearch.h"

#include <algorithm>
#include <bit>
#include <set>
#include <unordered_set>
#include <vector>

#include "game/board/LevelProblems.h"
#include "tools/levels/TutorialCheck.h"
#include "tools/levels/TutorialScript.h"

namespace levels {

namespace {

using CellPos = TutorialBoard::CellPos;
constexpr int kCols = TutorialBoard::kCols;
constexpr int kRows = TutorialBoard::kRows;
// Beyond this many boards between two pages the shape is too unpredictable to script.
constexpr size_t kMaxStates = 5000;

// What the colours must satisfy, over piece ids.
struct Conditions {
    std::vector<int> fixed;                  // per id: the colour the script gave it, or 0
    std::vector<std::array<int, 3>> apart;   // three pieces in a row that must not match
    std::vector<std::string> apartWhere;
    std::vector<std::pair<int, int>> same;   // pieces of one line
    std::vector<std::string> sameWhere;
    std::set<std::array<int, 3>> known;      // `apart` entries already written down, sorted
};

std::string pageName(int page) { return "page " + std::to_string(page); }

// Whether a piece can count towards a line by colour; style 80, the colour bomb, cannot.
// controllable() has to come first, as the piece is dereferenced unchecked.
bool countable(const TutorialBoard& b, int c, int r) {
    return b.controllable(c, r) && b.piece(c, r)->style != 80;
}

void recordFixed(const TutorialBoard& b, Conditions& k) {
    for (int c = 0; c < kCols; ++c)
        for (int r = 0; r < kRows; ++r) {
            const TutorialBoard::Piece* p = b.piece(c, r);
            if (!p || p->id < 0) continue;
            // The table grows to the highest id seen, and the Solver takes its size from it.
            // Below, a mask of 00100 gives colour 3, while a mask with several bits leaves the
            // entry as it was.
            if (static_cast<size_t>(p->id) >= k.fixed.size()) k.fixed.resize(p->id + 1, 0);
            if (std::popcount(p->colours) == 1) k.fixed[p->id] = std::countr_zero(p->colours) + 1;
        }
}

// Every three cells in a row or a column that could line up must not, unless all three
// belong to `line` (the line the page is meant to make).
void checkpoint(const TutorialBoard& b, const std::set<CellPos>& line, const std::string& when, Conditions& k) {
    recordFixed(b, k);
    for (int vertical = 0; vertical < 2; ++vertical)
        for (int c = 0; c < kCols; ++c)
            for (int r = 0; r < kRows; ++r) {
                std::array<int, 3> ids{};
                std::string cells;
                bool ok = true, inLine = true;
                for (int i = 0; i < 3 && ok; ++i) {
                    int cc = vertical ? c : c + i, rr = vertical ? r + i : r;
                    ok = cc < kCols && rr < kRows && countable(b, cc, rr);
                    if (!ok) break;
                    ids[i] = b.piece(cc, rr)->id;
                    inLine = inLine && line.count({cc, rr});
                    cells.append(" ").append(cellName(cc, rr));
                }
                // A three that is only partly in the line is still forbidden, which stops the line
                // from growing. On page 0 the line is (3, 5), (4, 5), (5, 5); the three (2, 5),
                // (3, 5), (4, 5) is noted, so the piece at (2, 5) must have another colour.
                if (!ok || inLine) continue;
                std::array<int, 3> sorted = ids;
                std::sort(sorted.begin(), sorted.end());
                // The sorted ids are the key, so the same three pieces met again in another order
                // or on a later board add nothing; apartWhere keeps the first place.
                if (!k.known.insert(sorted).second) continue;
                k.apart.push_back(ids);
                k.apartWhere.push_back(when + ":" + cells);
            }
}

// "?" for a starting piece, else the colour the script gave the piece.
std::string colourName(const Conditions& k, int id) {
    int c = static_cast<size_t>(id) < k.fixed.size() ? k.fixed[id] : 0;
    return c ? std::to_string(c) : "?";
}

bool anyMarked(const TutorialBoard& b) {
    for (int c = 0; c < kCols; ++c)
        for (int r = 0; r < kRows; ++r)
            if (b.piece(c, r) && b.piece(c, r)->marked) return true;
    return false;
}

// Falls, slides and collect passes until the board rests, as the level scene runs them.
// Where slides into several columns could come in any order, every order is followed;
// the resting boards go to `out`.
bool settle(const TutorialBoard& start, const std::string& when, Conditions& k, std::vector<TutorialBoard>& out,
            std::unordered_set<std::string>& rested, std::string& why) {
    // Depth-first over boards: `work` holds those still to be played on and `seen` each one ever
    // queued, so a board reached by two orders of slides is followed once and the limit counts
    // distinct boards from this one start.
    std::vector<TutorialBoard> work{start};
    std::unordered_set<std::string> seen{start.key()};
    while (!work.empty()) {
        TutorialBoard b = work.back();
        work.pop_back();
        if (seen.size() > kMaxStates) {
            why = when + ": the board has too many possible outcomes to follow";
            return false;
        }
        auto push = [&](const TutorialBoard& next) {
            if (seen.insert(next.key()).second) work.push_back(next);
        };
        b.fallAndRefill();
        std::vector<TutorialBoard::Slide> slides = b.slides();
        if (!slides.empty()) {
            // After one slide the board goes back to the queue, since pieces may have to fall
            // again before the next slide is chosen.
            for (const auto& sl : slides) {
                TutorialBoard next = b;
                next.applySlide(sl);
                push(next);
            }
            continue;
        }
        // Reached only when nothing can fall or slide. The empty line set forbids every countable
        // three here, which keeps colours chosen later from making a match that this walk did not
        // follow.
        checkpoint(b, {}, when, k);
        if (anyMarked(b) || b.hasLine()) {
            if (!b.collectPass(why)) {
                why = when + ": " + why;
                return false;
            }
            push(b);
            continue;
        }
        // `rested` belongs to the caller and spans all boards of a page, so two starts that settle
        // alike pass on one board.
        if (rested.insert(b.key()).second) out.push_back(b);
    }
    return true;
}

// The board as a page shows it: a digit for a colour the script gave, a letter for a
// starting piece (its id modulo 26), * for a special, _ for an empty cell.
std::string boardText(const TutorialBoard& b) {
    std::string t;
    for (int r = 1; r <= 9; ++r) {
        t += "\n";
        for (int c = 1; c <= 8; ++c) {
            const TutorialBoard::Piece* p = b.piece(c, r);
            if (b.bar(c, r)) t += '#';
            else if (!p) t += '_';
            else if (p->style) t += '*';
            else if (std::popcount(p->colours) == 1) t += static_cast<char>('0' + std::countr_zero(p->colours) + 1);
            else t += static_cast<char>('a' + p->id % 26);
        }
    }
    return t;
}

// Follows the pieces of the shape through pages 0 to 6, along every way the board can
// go; `trace` gets the board of every page (of the first way).
bool followScript(const TutorialShape& shape, Conditions& k, std::string& why, std::string* trace = nullptr) {
    TutorialBoard start;
    int nextId = 0;
    // Row by row, left to right: designTutorial walks the cells in this order to hand each piece
    // its solved colour, so the two loops must change together.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            if (!shape.isOpen(c, r)) {
                start.setBar(c, r);
                continue;
            }
            if (!shape.empty[r * kCols + c])
                start.place(c, r, TutorialBoard::Piece{TutorialBoard::kAnyColour, 0, false, false, nextId++});
        }
    checkpoint(start, {}, "the starting board", k);
    TutorialBoard right = start;
    right.setPrefersLeft(false);
    // Both slide preferences feed the same Conditions, so one set of colours has to serve the two.
    std::vector<TutorialBoard> boards{start, right};
    for (int page = 0; page <= kTutorialLinePages; ++page) {
        const TutorialPage& p = tutorialPages()[page];
        std::vector<TutorialBoard> next;
        std::unordered_set<std::string> rested;
        // nextId runs on across the boards, so pieces added in different outcomes have ids of
        // their own, while starting pieces keep theirs. Conditions from all outcomes therefore
        // meet on the same starting colours, and one outcome that fails rejects the shape.
        for (size_t i = 0; i < boards.size(); ++i) {
            TutorialBoard b = boards[i];
            if (page > 0) {
                prepareTutorialPage(b, page, nextId);
                checkpoint(b, {}, pageName(page) + " as it shows", k);
            }
            if (trace && i == 0) *trace += pageName(page) + ":" + boardText(b) + "\n";
            for (CellPos c : {p.first, p.second})
                if (!b.controllable(c.first, c.second)) {
                    why = pageName(page) + ": no piece to swap at " + cellName(c.first, c.second);
                    return false;
                }
            const TutorialBoard::Piece* one = b.piece(p.first.first, p.first.second);
            const TutorialBoard::Piece* two = b.piece(p.second.first, p.second.second);
            if (page == kTutorialLinePages) {
                if ((one->style == 80) == (two->style == 80) || (one->style == 80 ? two : one)->style != 0) {
                    why = pageName(page) + ": the pair is not the colour bomb and a plain piece";
                    return false;
                }
                continue;
            }
            if (one->style == 80 || two->style == 80 || (one->style != 0 && two->style != 0)) {
                why = pageName(page) + ": the pair would set off a special combination instead of a line";
                return false;
            }
            // The cells of tutorialLine describe the board after the swap, so the exchange has to
            // come before they are looked up.
            b.exchange(p.first, p.second);
            std::vector<CellPos> line = tutorialLine(page);
            for (CellPos c : line)
                if (!countable(b, c.first, c.second)) {
                    why = pageName(page) + ": no piece for the line at " + cellName(c.first, c.second);
                    return false;
                }
            checkpoint(b, std::set<CellPos>(line.begin(), line.end()), pageName(page) + "'s swap", k);
            std::string cells;
            for (CellPos c : line)
                cells.append(" ").append(cellName(c.first, c.second)).append("=").append(
                    colourName(k, b.piece(c.first, c.second)->id));
            for (CellPos c : line) {
                // Tying each member to the first is enough to merge the whole line; the pair of
                // the first with itself is skipped by the Solver. The ids are read before
                // markSwapLine works on the board.
                k.same.push_back({b.piece(line[0].first, line[0].second)->id, b.piece(c.first, c.second)->id});
                k.sameWhere.push_back(pageName(page) + "'s line" + cells);
            }
            b.markSwapLine(line, p.into);
            if (!settle(b, "after " + pageName(page), k, next, rested, why)) return false;
        }
        if (page < kTutorialLinePages) boards = std::move(next);
    }
    return true;
}

// Colours for the pieces: the lines' pieces merged into classes, then backtracking with
// forward checking over the classes.
class Solver {
public:
    // Keeps a reference to the conditions, which must outlive the solver. solve() merges classes
    // and adds constraints in the members, so each Solver is for a single call.
    Solver(const Conditions& k, unsigned seed) : k_(k), seed_(seed), parent_(k.fixed.size()) {
        for (size_t i = 0; i < parent_.size(); ++i) parent_[i] = static_cast<int>(i);
    }

    bool solve(std::vector<int>& colourOfId, std::string& why) {
        std::vector<uint8_t> domain(parent_.size(), TutorialBoard::kAnyColour);
        for (size_t id = 0; id < parent_.size(); ++id)
            if (k_.fixed[id]) domain[id] = static_cast<uint8_t>(1u << (k_.fixed[id] - 1));
        for (size_t i = 0; i < k_.same.size(); ++i) {
            int a = find(k_.same[i].first), b = find(k_.same[i].second);
            if (a == b) continue;
            // Bits are the colours still possible. Fixed colours 2 and 4 are 00010 and 01000,
            // share no bit and fail; a fixed 4 joined to an open piece leaves 01000. After the
            // merge only the root's mask counts.
            if (!(domain[a] & domain[b])) {
                why = "the line needs two different colours: " + k_.sameWhere[i];
                return false;
            }
            domain[b] &= domain[a];
            parent_[a] = b;
        }
        for (size_t i = 0; i < k_.apart.size(); ++i) {
            // Roots are final only after all merges, so the threes are translated here and not
            // earlier. A three with two pieces of one class is still useful: once that class has a
            // colour, the third piece loses it.
            std::array<int, 3> c{find(k_.apart[i][0]), find(k_.apart[i][1]), find(k_.apart[i][2])};
            if (c[0] == c[1] && c[1] == c[2]) {
                why = "three pieces of one line would stay in a row at " + k_.apartWhere[i];
                return false;
            }
            constraints_.push_back(c);
        }
        if (!propagate(domain)) {
            why = firstBroken(domain);
            return false;
        }
        if (!search(domain)) {
            why = "no colours satisfy all conditions (" + std::to_string(constraints_.size()) + " of them)";
            return false;
        }
        colourOfId.assign(parent_.size(), 0);
        for (size_t id = 0; id < parent_.size(); ++id)
            colourOfId[id] = std::countr_zero(domain[find(static_cast<int>(id))]) + 1;
        return true;
    }

private:
    int find(int x) { return parent_[x] == x ? x : parent_[x] = find(parent_[x]); }

    // Two decided pieces of a three that must not match rule their colour out for the third.
    bool propagate(std::vector<uint8_t>& d) const {
        // Repeats until a pass changes nothing, because a piece narrowed to one colour can decide
        // further threes. With two pieces at 00100 and the third at 00110, the third becomes 00010
        // and is now decided itself. Bits are only ever removed, so the loop ends.
        bool changed = true;
        while (changed) {
            changed = false;
            for (const auto& c : constraints_) {
                for (int free = 0; free < 3; ++free) {
                    int x = c[(free + 1) % 3], y = c[(free + 2) % 3];
                    if (std::popcount(d[x]) != 1 || d[x] != d[y]) continue;
                    uint8_t& z = d[c[free]];
                    if (z & d[x]) {
                        z &= static_cast<uint8_t>(~d[x]);
                        if (!z) return false;
                        changed = true;
                    }
                }
            }
        }
        return true;
    }

    std::string firstBroken(const std::vector<uint8_t>& d) const {
        for (size_t i = 0; i < constraints_.size(); ++i) {
            const auto& c = constraints_[i];
            if (std::popcount(d[c[0]]) == 1 && d[c[0]] == d[c[1]] && d[c[1]] == d[c[2]])
                return "three fixed colours match at " + k_.apartWhere[i];
        }
        return "the fixed colours rule every colour out for some piece";
    }

    bool search(std::vector<uint8_t>& d) {
        int best = -1;
        for (size_t i = 0; i < d.size(); ++i) {
            if (find(static_cast<int>(i)) != static_cast<int>(i) || std::popcount(d[i]) == 1) continue;
            if (best < 0 || std::popcount(d[i]) < std::popcount(d[best])) best = static_cast<int>(i);
        }
        // Nothing is undecided, and the propagation before this call has already ruled out a
        // matching three.
        if (best < 0) return true;
        for (int n = 0; n < 5; ++n) {
            // The five values of n cover each colour once, from a start set by seed and class:
            // seed 1 and class 4 begin at (0 + 1 + 12) % 5 = 3, which is colour 4. Seeds 1 and 6
            // give the same order.
            int colour = static_cast<int>((n + seed_ + 3u * static_cast<unsigned>(best)) % 5u);
            uint8_t bit = static_cast<uint8_t>(1u << colour);
            if (!(d[best] & bit)) continue;
            // Works on a copy, so a failed guess leaves d as it was for the next colour.
            std::vector<uint8_t> next = d;
            next[best] = bit;
            if (propagate(next) && search(next)) {
                d = next;
                return true;
            }
        }
        return false;
    }

    const Conditions& k_;
    unsigned seed_;
    std::vector<int> parent_;
    std::vector<std::array<int, 3>> constraints_;
};

TutorialShape baseShape() {
    TutorialShape s;
    for (int c = 2; c <= 7; ++c)
        for (int r = 2; r <= 8; ++r) s.open[r * kCols + c] = true;
    s.open[7 * kCols + 8] = true;  // page 5's line reaches (8, 7)
    return s;
}

}  // namespace

TutorialBoard tutorialBoardOf(const TutorialDesign& design) {
    TutorialBoard b;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            if (!design.shape.isOpen(c, r)) b.setBar(c, r);
            int colour = design.colour[r * kCols + c];
            if (colour) b.place(c, r, TutorialBoard::Piece{static_cast<uint8_t>(1u << (colour - 1)), 0, false, false});
        }
    return b;
}

std::string traceTutorialShape(const TutorialShape& shape) {
    Conditions k;
    std::string why, trace;
    if (!followScript(shape, k, why, &trace)) trace += why + "\n";
    return trace;
}

bool designTutorial(const TutorialShape& shape, unsigned seed, TutorialDesign& out, std::string& why) {
    Conditions k;
    if (!followScript(shape, k, why)) return false;
    std::vector<int> colourOfId;
    Solver solver(k, seed);
    if (!solver.solve(colourOfId, why)) return false;
    out.shape = shape;
    out.colour.fill(0);
    int id = 0;  // the starting pieces took ids 0, 1, ... in row-major order
    // Must skip the same closed and empty cells as followScript, or each later id would shift.
    // Higher ids belong to pieces the script adds and are not read.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (shape.isOpen(c, r) && !shape.empty[r * kCols + c]) out.colour[r * kCols + c] = colourOfId[id++];
    return true;
}

bool searchTutorial(unsigned seed, TutorialDesign& out, std::string& log) {
    // Per column 2 to 7: bars over its top cells and empty cells below them, two cells at
    // most (the cells the pages name stay open). Column 5 keeps (5, 3) open for page 3 and
    // no empty cell: an empty top there puts two fixed colours of one preparation, which
    // always differ, on page 3's line.
    struct Top {
        int bars, empty;
    };
    const std::vector<Top> tops{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}};
    const std::vector<Top> tops5{{0, 0}, {1, 0}};
    std::vector<std::array<Top, 6>> shapes;
    for (Top t2 : tops)
        for (Top t3 : tops)
            for (Top t4 : tops)
                for (Top t5 : tops5)
                    for (Top t6 : tops)
                        for (Top t7 : tops) shapes.push_back({t2, t3, t4, t5, t6, t7});
    auto cost = [](const std::array<Top, 6>& s) {
        int bars = 0, empty = 0;
        for (Top t : s) bars += t.bars, empty += t.empty;
        // At most ten cells can be empty, two in each of five columns, so a single bar at 16
        // outweighs all of them.
        return bars * 16 + empty;  // fewest bars first, then fewest empty cells
    };
    // Stable, so shapes of equal cost keep the loop order and a seed gives the same result each
    // time.
    std::stable_sort(shapes.begin(), shapes.end(), [&](const auto& x, const auto& y) { return cost(x) < cost(y); });
    int givenUp = 0;
    for (const auto& tops6 : shapes) {
        TutorialShape s = baseShape();
        for (int c = 2; c <= 7; ++c) {
            Top t = tops6[c - 2];
            // A Top of {1, 1} closes row 2 and leaves row 3 empty; {0, 2} keeps rows 2 and 3 open
            // but empty.
            for (int r = 2; r < 2 + t.bars; ++r) s.open[r * kCols + c] = false;
            for (int r = 2 + t.bars; r < 2 + t.bars + t.empty; ++r) s.empty[r * kCols + c] = true;
        }
        std::string why;
        TutorialDesign d;
        if (!designTutorial(s, seed, d, why)) {
            ++givenUp;
            continue;
        }
        std::string error;
        // The replay works on the chosen colours instead of conditions. A design that fails it is
        // logged and the search goes on with the next shape; `out` is set on success only.
        if (replayTutorialBoard(tutorialBoardOf(d), error)) {
            out = d;
            log += std::to_string(givenUp) + " simpler shapes cannot work\n";
            return true;
        }
        log += "a design failed the replay: " + error + tutorialDesignText(d) + "\n";
    }
    log += std::to_string(givenUp) + " shapes tried, none works\n";
    return false;
}

// Draws the same window as boardText, so the two texts line up cell by cell. A dot marks an open
// cell that has no colour and is not marked empty.
std::string tutorialDesignText(const TutorialDesign& design) {
    std::string text;
    for (int r = 1; r <= 9; ++r) {
        text += "\n";
        for (int c = 1; c <= 8; ++c) {
            int i = r * kCols + c;
            if (!design.shape.open[i]) text += '#';
            else if (design.shape.empty[i]) text += '_';
            else if (design.colour[i]) text += static_cast<char>('0' + design.colour[i]);
            else text += '.';
        }
    }
    return text;
}

}  // namespace levels
