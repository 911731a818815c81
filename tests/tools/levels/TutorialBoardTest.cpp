// The board rules the tutorial replay rests on, each pinned on a small board: the side a
// diagonal slide comes from, the special a swap's line makes, and the special a line made
// by a fall makes and where it lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/levels/TutorialBoard.h"

namespace {

using levels::TutorialBoard;
using CellPos = TutorialBoard::CellPos;

constexpr uint8_t kRed = 1, kGreen = 1u << 3;

// Bars everywhere but the given cells.
TutorialBoard openOnly(std::initializer_list<CellPos> cells) {
    TutorialBoard open;
    for (int c = 0; c < TutorialBoard::kCols; ++c)
        for (int r = 0; r < TutorialBoard::kRows; ++r)
            if (std::find(cells.begin(), cells.end(), CellPos{c, r}) == cells.end()) open.setBar(c, r);
    return open;
}

struct SlideCase {
    bool preferLeft, pieceLeft, pieceRight;
    int fromCol;
    bool preferLeftAfter;
};

class DiagonalSlide : public ::testing::TestWithParam<SlideCase> {};

// A hole at (4, 5) under a bar, with possible sources (3, 4) and (5, 4).
TEST_P(DiagonalSlide, ComesFromThePreferredSideWhenItHoldsAPiece) {
    const SlideCase& k = GetParam();
    TutorialBoard b = openOnly({{3, 4}, {5, 4}, {4, 5}});
    if (k.pieceLeft) b.place(3, 4, TutorialBoard::Piece{kRed, 0, false, false});
    if (k.pieceRight) b.place(5, 4, TutorialBoard::Piece{kGreen, 0, false, false});
    b.setPrefersLeft(k.preferLeft);
    std::vector<TutorialBoard::Slide> slides = b.slides();
    ASSERT_EQ(slides.size(), 1u);
    EXPECT_EQ(slides[0].col, 4);
    EXPECT_EQ(slides[0].row, 5);
    EXPECT_EQ(slides[0].fromCol, k.fromCol);
    b.applySlide(slides[0]);
    EXPECT_TRUE(b.piece(4, 5));
    EXPECT_FALSE(b.piece(k.fromCol, 4));
    EXPECT_EQ(b.prefersLeft(), k.preferLeftAfter);
}

INSTANTIATE_TEST_SUITE_P(Sides, DiagonalSlide,
                         ::testing::Values(SlideCase{true, true, true, 3, false},   // preferred side: turn
                                           SlideCase{false, true, true, 5, true},
                                           SlideCase{true, false, true, 5, true},   // other side: keep
                                           SlideCase{false, true, false, 3, false}));

struct LineCase {
    const char* name;
    std::vector<CellPos> line;
    CellPos moved;
    int style;
};

class SwapLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(SwapLine, GivesTheMovedPieceItsSpecial) {
    const LineCase& k = GetParam();
    TutorialBoard b;  // the whole field open, background colours that never line up
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 9; ++r) b.place(c, r, TutorialBoard::Piece{static_cast<uint8_t>(1u << ((c + 2 * r) % 3 + 1)), 0, false, false});
    for (CellPos c : k.line) b.place(c.first, c.second, TutorialBoard::Piece{kRed, 0, false, false});
    std::vector<CellPos> found = b.linesThrough(k.moved);
    ASSERT_EQ(found.size(), k.line.size());
    b.markSwapLine(found, k.moved);
    EXPECT_EQ(b.piece(k.moved.first, k.moved.second)->style, k.style);
    EXPECT_EQ(b.piece(k.moved.first, k.moved.second)->marked, k.style == 0);
    for (CellPos c : k.line)
        if (c != k.moved) {
            EXPECT_TRUE(b.piece(c.first, c.second)->marked) << c.first << "," << c.second;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SwapLine,
    ::testing::Values(LineCase{"Three", {{2, 5}, {3, 5}, {4, 5}}, {3, 5}, 0},
                      LineCase{"FourAcross", {{2, 5}, {3, 5}, {4, 5}, {5, 5}}, {3, 5}, 60},
                      LineCase{"FourDown", {{3, 2}, {3, 3}, {3, 4}, {3, 5}}, {3, 3}, 50},
                      LineCase{"LOfFive", {{5, 3}, {5, 4}, {5, 5}, {6, 5}, {7, 5}}, {5, 5}, 70},
                      LineCase{"FiveAcross", {{2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}}, {4, 7}, 80}),
    [](const auto& info) { return std::string(info.param.name); });

struct FallCase {
    const char* name;
    std::vector<CellPos> line;
    int fallen;  // index in `line` of the piece that has just landed, -1 for none
    CellPos special;
    int style;
};

class FallLine : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallLine, LeavesItsSpecialOnThePieceThatFell) {
    const FallCase& k = GetParam();
    TutorialBoard b = openOnly({{2, 2}, {3, 2}, {4, 2}, {5, 2}, {2, 3}, {2, 4}, {2, 5}});
    for (size_t i = 0; i < k.line.size(); ++i)
        b.place(k.line[i].first, k.line[i].second,
                TutorialBoard::Piece{kRed, 0, false, static_cast<int>(i) == k.fallen});
    std::string error;
    ASSERT_TRUE(b.collectPass(error)) << error;
    for (CellPos c : k.line) {
        const TutorialBoard::Piece* p = b.piece(c.first, c.second);
        if (c == k.special) {
            ASSERT_TRUE(p);
            EXPECT_EQ(p->style, k.style);
        } else {
            EXPECT_FALSE(p) << c.first << "," << c.second;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Groups, FallLine,
    ::testing::Values(FallCase{"DownOnTheFallenPiece", {{2, 2}, {2, 3}, {2, 4}, {2, 5}}, 1, {2, 3}, 60},
                      FallCase{"DownOnTheLastWithoutOne", {{2, 2}, {2, 3}, {2, 4}, {2, 5}}, -1, {2, 5}, 60},
                      FallCase{"AcrossOnTheFallenPiece", {{2, 2}, {3, 2}, {4, 2}, {5, 2}}, 2, {4, 2}, 50}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
