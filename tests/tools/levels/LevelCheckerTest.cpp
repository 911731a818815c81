// Each broken fixture differs from a good level in one slip; the checker must name the
// file, the place and the slip, and pass the good one. The shipped levels and the level-1
// tutorial replay are checked as a whole.
#include <gtest/gtest.h>

#include <string>

#include "tools/levels/LevelChecker.h"
#include "game/board/LevelProblems.h"
#include "tools/levels/TutorialBoard.h"
#include "tools/levels/TutorialCheck.h"

namespace {

std::string fixture(const std::string& name) { return std::string(PQ_FIXTURES) + "/levels/" + name; }

// Ends each problem with a newline, so one string serves both for searching and as the failure
// message.
std::string joined(const levels::Problems& p) {
    std::string all;
    for (const std::string& line : p.lines()) all += line + "\n";
    return all;
}

struct BrokenLevel {
    const char* file;
    const char* expected;  // part of a problem line
};

class BrokenLevelTest : public ::testing::TestWithParam<BrokenLevel> {};

TEST_P(BrokenLevelTest, IsReportedWithPlaceAndReason) {
    levels::Problems problems;
    // A list of files limits the check to those levels; the empty list used further down stands
    // for everything shipped.
    EXPECT_FALSE(levels::checkLevels(PQ_DATA_DIR, {fixture(GetParam().file)}, problems));
    std::string all = joined(problems);
    // The file name is part of the searched text, so the right problem reported against another
    // file does not count. It is a substring search: a path may stand before the name, and further
    // problems may be listed.
    EXPECT_NE(all.find(std::string(GetParam().file) + ": " + GetParam().expected), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenLevelTest,
    ::testing::Values(
        BrokenLevel{"no-jewel-layer.tmx", "layer \"jewel\": missing"},
        BrokenLevel{"unknown-tile.tmx", "layer \"jewel\" cell (3,1): unknown tile id 99"},
        BrokenLevel{"wrong-layer-tile.tmx", "layer \"jewel\" cell (3,1): tile \"gen\" does not belong"},
        BrokenLevel{"bad-score.tmx", "property \"score\": \"score\" must hold three thresholds"},
        BrokenLevel{"falling-score.tmx", "property \"score\": thresholds must rise"},
        BrokenLevel{"border-gap.tmx", "layer \"map\" cell (0,0): the border ring must be bars"},
        BrokenLevel{"no-refill.tmx", "layer \"jewel\" cell (3,1): no \"gen\" cell above can refill it"},
        BrokenLevel{"no-move.tmx", "property \"move\": missing"},
        BrokenLevel{"unknown-type.tmx", "property \"game_type\": unknown game type \"clear_jewels\""},
        BrokenLevel{"bad-jewels.tmx", "property \"jewels\": entry 0: type must be a colour 1 to 5"},
        BrokenLevel{"two-monsters-in-column.tmx", "layer \"monster\" column 3: at most one monster per column"},
        BrokenLevel{"too-few-letters.tmx", "layer \"jewel\": needs one \"jewel_word\" cell per letter of \"PET\" (found 2)"},
        BrokenLevel{"bomb-missing.tmx", "layer \"boom\": a bomb level has exactly one bomb (found 0)"},
        BrokenLevel{"unreachable-forbidden-cell.tmx", "layer \"balloon\" cell (5,1): no balloon or spawner below"}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, and they must be
        // unique in the suite. The last four characters, ".tmx", are cut and dashes replaced:
        // "no-move.tmx" becomes "no_move".
        std::string name = info.param.file;
        std::string out;
        for (char ch : name.substr(0, name.size() - 4)) out += ch == '-' ? '_' : ch;
        return out;
    });

TEST(LevelChecker, PassesAGoodLevel) {
    levels::Problems problems;
    EXPECT_TRUE(levels::checkLevels(PQ_DATA_DIR, {fixture("good.tmx")}, problems)) << joined(problems);
}

TEST(LevelChecker, PassesEveryShippedLevelAndTheMap) {
    levels::Problems problems;
    EXPECT_TRUE(levels::checkLevels(PQ_DATA_DIR, {}, problems)) << joined(problems);
}

TEST(MapJson, ReportsMissingDuplicateAndMisplacedLevels) {
    levels::Problems problems;
    // One call has to collect all three slips; the checker may not stop at the first.
    levels::checkMapJson(fixture("map-gaps.json"), "map-gaps.json", 4, problems);
    std::string all = joined(problems);
    EXPECT_NE(all.find("level \"2\": listed twice"), std::string::npos) << all;
    EXPECT_NE(all.find("level \"3\": position (320, 0) is off the map"), std::string::npos) << all;
    EXPECT_NE(all.find("level \"4\": missing from the map"), std::string::npos) << all;
}

// A board whose first page has no line: the pair at (4,4)/(4,5) swaps without a match.
TEST(TutorialReplay, NamesThePageWhoseSwapMakesNoLine) {
    levels::TutorialBoard board;
    for (int r = 0; r < levels::TutorialBoard::kRows; ++r)
        for (int c = 0; c < levels::TutorialBoard::kCols; ++c) {
            // Bars leave a playing field of columns 2 to 7 and rows 2 to 8.
            if (c < 2 || c > 7 || r < 2 || r > 8) {
                board.setBar(c, r);
                continue;
            }
            // Diagonal stripes of colour: no three alike in a row or column.
            int colour = (c + 2 * r) % 5 + 1;
            // A piece stores its colour as one bit: colour 3 becomes 1 << 2 = 4.
            board.place(c, r, levels::TutorialBoard::Piece{static_cast<uint8_t>(1u << (colour - 1)), 0, false, false});
        }
    std::string error;
    EXPECT_FALSE(levels::replayTutorialBoard(board, error));
    // The exact text is compared, so rewording the replay's message or moving the first page's
    // swap means changing this line. Pages count from 0.
    EXPECT_EQ(error, "page 0: swapping (4,4) and (4,5) makes no line");
}

}  // namespace
