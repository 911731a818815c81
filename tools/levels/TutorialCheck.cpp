// Pages 0 to 5 teach lines and must make exactly the lifted line; page 6 sets off the
// colour bomb page 5 made, and from then on the game opens entry cells on row 2, so later
// pages only need pieces on their cells, which the refill check of every level already
// guarantees.
//
// Between pages the board resolves the way the level scene does: falls and diagonal
// slides run until nothing moves (the collect pass waits for that), then one collect pass,
// and again. When the board rests with nothing to collect the tutorial prepares the next
// page in that same frame, and the frame's collect step follows at once; so a line that
// the preparation makes is collected under the new page, and is an error here.
#include "tools/levels/TutorialCheck.h"

#include <set>
#include <unordered_set>
#include <vector>

#include "game/board/LevelMap.h"
#include "game/board/LevelProblems.h"
#include "game/board/LevelTileSet.h"
#include "tools/levels/TutorialScript.h"

namespace levels {

namespace {

using CellPos = TutorialBoard::CellPos;

// Beyond this many distinct outcomes the board is too random to call scripted.
constexpr size_t kMaxStates = 20000;

std::string at(CellPos p) { return cellName(p.first, p.second); }

std::string pageName(int page) { return "page " + std::to_string(page); }

// hasLine() does not see marked pieces, so a swap's line that is waiting to be collected has to be
// found this way.
bool anyMarked(const TutorialBoard& b) {
    for (int c = 0; c < TutorialBoard::kCols; ++c)
        for (int r = 0; r < TutorialBoard::kRows; ++r)
            if (b.piece(c, r) && b.piece(c, r)->marked) return true;
    return false;
}

}  // namespace

// Explores the outcomes depth first. One step is taken per board, in a fixed order: falls and
// refills, then slides, then undecided colours, then a collect pass. A later step runs only when
// the earlier ones have nothing left to do. Resting boards are appended to `out`, which is not
// cleared, and a failure on one branch fails the whole call.
bool settleTutorialBoard(const TutorialBoard& start, std::vector<TutorialBoard>& out, std::string& error) {
    std::vector<TutorialBoard> work{start};
    std::unordered_set<std::string> seen{start.key()}, done;
    while (!work.empty()) {
        TutorialBoard b = work.back();
        work.pop_back();
        if (seen.size() > kMaxStates) {
            error = "the board has too many possible outcomes to follow";
            return false;
        }
        auto push = [&](const TutorialBoard& next) {
            // Different orders of slides often lead to the same board; following it once keeps the
            // search small.
            if (seen.insert(next.key()).second) work.push_back(next);
        };
        std::string before = b.key();
        b.fallAndRefill();
        // The changed board goes back through push instead of on to the next step, so it merges
        // with an equal board reached another way.
        if (b.key() != before) {
            push(b);
            continue;
        }
        std::vector<TutorialBoard::Slide> slides = b.slides();
        if (!slides.empty()) {
            // Each possible slide gets its own copy, and falls are tried again before the next
            // slide.
            for (const auto& s : slides) {
                TutorialBoard next = b;
                next.applySlide(s);
                push(next);
            }
            continue;
        }
        CellPos open;
        int colour = 0;
        // Colours are settled before collecting, since a piece of open colour could lengthen a
        // line or form one that the pass would miss.
        if (b.findOpenColour(open, colour)) {
            TutorialBoard yes = b, no = b;
            // For colour 3 the first copy gets mask 0x04, and the second turns 0x1F into 0x1B.
            // Together they cover all the colours the piece could have had.
            yes.piece(open.first, open.second)->colours = static_cast<uint8_t>(1u << (colour - 1));
            no.piece(open.first, open.second)->colours &= static_cast<uint8_t>(~(1u << (colour - 1)));
            push(yes);
            push(no);
            continue;
        }
        if (anyMarked(b) || b.hasLine()) {
            if (!b.collectPass(error)) return false;
            push(b);
            continue;
        }
        if (done.insert(b.key()).second) out.push_back(b);
    }
    return true;
}

// Adds two boards to `out` for a line page, one for each piece taken as the mover. The colour bomb
// page is just checked and adds none. `error` must be empty on entry, because that page's result
// is read from it.
bool swapTutorialPage(const TutorialBoard& b, int page, std::vector<TutorialBoard>& out, std::string& error) {
    const TutorialPage& p = tutorialPages()[page];
    for (CellPos c : {p.first, p.second}) {
        if (!b.controllable(c.first, c.second)) {
            error = pageName(page) + ": no piece to swap at " + at(c);
            return false;
        }
    }
    // Both pointers are valid here, since controllable() requires a piece.
    const TutorialBoard::Piece* one = b.piece(p.first.first, p.first.second);
    const TutorialBoard::Piece* two = b.piece(p.second.first, p.second.second);
    if (page == kTutorialLinePages) {
        // Exactly one of the two may be the bomb; two bombs fail as well as none.
        bool bomb = (one->style == 80) != (two->style == 80);
        bool plain = (one->style == 80 ? two : one)->style == 0;
        if (!bomb || !plain) error = pageName(page) + ": the pair must be the colour bomb and a plain piece";
        return error.empty();
    }
    // One stripe or area bomb next to a plain piece is accepted, because that swap can still make
    // an ordinary line.
    if (one->style == 80 || two->style == 80 || (one->style != 0 && two->style != 0)) {
        error = pageName(page) + ": the pair would set off a special combination instead of a line";
        return false;
    }
    std::set<CellPos> lifted(p.lifted.begin(), p.lifted.end());
    // The swapped board is the same in both rounds, but the cell handled first marks its line
    // first, and markSwapLine skips a piece that is already marked.
    for (int mover = 0; mover < 2; ++mover) {
        CellPos a = mover ? p.second : p.first, bCell = mover ? p.first : p.second;
        TutorialBoard next = b;
        next.exchange(a, bCell);
        // a now stands on bCell, b on a's old cell.
        std::vector<CellPos> m1 = next.linesThrough(a), m2 = next.linesThrough(bCell);
        if (m1.empty() && m2.empty()) {
            error = pageName(page) + ": swapping " + at(p.first) + " and " + at(p.second) + " makes no line";
            return false;
        }
        // The two swapped cells count even if one of them joins no line. Swapping (3,4) with (3,5)
        // to complete (3,5) (4,5) (5,5) therefore needs a page that lifts four cells.
        std::set<CellPos> shown{p.first, p.second};
        shown.insert(m1.begin(), m1.end());
        shown.insert(m2.begin(), m2.end());
        if (shown != lifted) {
            std::string cells;
            for (CellPos c : shown) cells.append(" ").append(at(c));
            error = pageName(page) + ": the swap takes" + cells + ", not the pieces the page lifts";
            return false;
        }
        // Both lines were looked up before this point; marking the first would hide its pieces
        // from the second search.
        if (m1.size() >= 3) next.markSwapLine(m1, a);
        if (m2.size() >= 3) next.markSwapLine(m2, bCell);
        out.push_back(next);
    }
    return true;
}

namespace {

// Carries the set of all boards that can exist at the start of a page. A single board that fails
// its page fails the tutorial, so the script has to work whatever chance decides.
bool replayFrom(const TutorialBoard& start, std::string& error) {
    CellPos open;
    int colour = 0;
    // A line that just might form from open colours is refused like a certain one.
    if (start.hasLine() || start.findOpenColour(open, colour)) {
        error = "the starting board holds a line, which would be collected under page 0";
        return false;
    }
    std::vector<TutorialBoard> boards{start};
    for (int page = 0; page <= kTutorialLinePages; ++page) {
        std::vector<TutorialBoard> next;
        // Holds the keys for one page, so outcomes shared by several boards enter the next page
        // once.
        std::unordered_set<std::string> seen;
        // Each board is taken by value, so preparing the page works on a copy.
        for (TutorialBoard b : boards) {
            if (page > 0) {
                int ids = 0;
                prepareTutorialPage(b, page, ids);
                CellPos open;
                int colour = 0;
                if (b.hasLine() || b.findOpenColour(open, colour)) {
                    std::string cells;
                    for (CellPos c : b.firstLine()) cells.append(" ").append(at(c));
                    // With no certain line the failure came from findOpenColour, so `open` has
                    // been set and is the cell to name.
                    if (cells.empty()) cells.append(" ").append(at(open));
                    error = pageName(page) + ": the pieces the tutorial adds make a line before the page shows:" + cells;
                    return false;
                }
            }
            std::vector<TutorialBoard> swapped;
            if (!swapTutorialPage(b, page, swapped, error)) return false;
            // The last page needs no settling, as no later page depends on its outcome.
            if (page == kTutorialLinePages) continue;
            for (const TutorialBoard& s : swapped) {
                std::vector<TutorialBoard> rest;
                if (!settleTutorialBoard(s, rest, error)) {
                    error = pageName(page) + ": " + error;
                    return false;
                }
                for (TutorialBoard& r : rest)
                    if (seen.insert(r.key()).second) next.push_back(r);
            }
        }
        if (page < kTutorialLinePages) boards = std::move(next);
    }
    return true;
}

}  // namespace

// Both starting sides must succeed. The note is added when just the right-hand start fails, which
// tells the designer that a first play would work.
bool replayTutorialBoard(const TutorialBoard& start, std::string& error) {
    TutorialBoard left = start, right = start;
    left.setPrefersLeft(true);
    right.setPrefersLeft(false);
    if (!replayFrom(left, error)) return false;
    if (replayFrom(right, error)) return true;
    error += " (when the diagonal slides start from the right, as after a replay of the level)";
    return false;
}

// Bars and entry cells come from their layers and pieces from "jewel". LevelMap's size must fit
// the model's, as the setters do no range check. On failure the board is left partly filled.
bool tutorialBoardFromMap(const LevelMap& map, const TileSet& tiles, TutorialBoard& board, std::string& error) {
    board = TutorialBoard{};
    for (int r = 0; r < LevelMap::kRows; ++r) {
        for (int c = 0; c < LevelMap::kCols; ++c) {
            if (map.gid("map", c, r)) board.setBar(c, r);
            board.setGen(c, r, map.gid("gen", c, r) != 0);
            for (const char* layer : {"ice", "rope", "jelly", "balloon", "monster", "boss", "boom"})
                if (map.gid(layer, c, r)) {
                    error = std::string("no \"") + layer + "\" on the tutorial level";
                    return false;
                }
            unsigned gid = map.gid("jewel", c, r);
            if (!gid) continue;
            const TileInfo* t = tiles.byGid(gid);
            if (!t || t->name != "jewel" || t->effect < 1 || t->effect > 5) {
                error = "every piece of the tutorial level has a fixed colour; " + cellWhere("jewel", c, r) +
                        " does not";
                return false;
            }
            // The effect number is the colour, stored as one bit: effect 3 becomes mask 0x04. A
            // settled colour for each piece gives the replay a single known start.
            board.place(c, r, TutorialBoard::Piece{static_cast<uint8_t>(1u << (t->effect - 1)), 0, false, false});
        }
    }
    return true;
}

bool replayTutorial(const LevelMap& map, const TileSet& tiles, std::string& error) {
    TutorialBoard board;
    return tutorialBoardFromMap(map, tiles, board, error) && replayTutorialBoard(board, error);
}

}  // namespace levels
