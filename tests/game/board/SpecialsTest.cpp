// Specials going off and their combinations, on small boards: what each one removes, what
// it leaves, and that the board always comes to rest consistent with the busy counter at 0.
#include "../GameTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/backend/SoftwareRenderer.h"
#include "engine/tilemap/TMXLayer.h"

namespace {

using gametest::LevelPlan;
using gametest::put;

constexpr int ICE_1 = 17, ICE_3 = 19;

LevelPlan fieldWith(const std::function<void(gametest::Rows&)>& edit, bool refill = false) {
    LevelPlan s;
    auto f = gametest::quietField();
    edit(f);
    s.layers["jewel"] = f;
    s.layers["gen"] = refill ? gametest::genOnTop() : gametest::emptyRows();
    s.layers["ice"] = gametest::emptyRows();
    return s;
}

class SpecialsTest : public gametest::LevelTest {
protected:
    // Gives the piece on (c, r) a colour (the board text only says "random" for specials).
    void paint(int c, int r, int kind) { at(c, r)->kind = kind; }

    void setIce(int c, int r, int gid) { game->board.iceLayer->setTileGID(gid, engine::Vec2(c, r)); }
    int iceLevel(int c, int r) const {
        const MapProperty* p = game->propertyOfGID(game->getMapIce(c, r));
        return p ? p->level : 0;
    }

    // Sets a piece off the way a collect pass does.
    void goOff(Jewel* j) {
        j->collectState = Jewel::COLLECT_MARKED;
        game->setTileIDJewel(0, engine::Vec2(j->col, j->row));
        game->runEffectJewel(j);
    }

    int countKind(int kind) const {
        int n = 0;
        for (int c = 0; c < GameScene::COLS; ++c)
            for (int r = 0; r < GameScene::ROWS; ++r)
                if (game->getMapJewel(c, r) && at(c, r) && at(c, r)->kind == kind) ++n;
        return n;
    }

    // Every playable cell with a "jewel" tile holds exactly one piece standing on it, and
    // every piece on the board is such a cell's piece.
    void expectConsistentBoard() {
        EXPECT_EQ(view().lockCount(), 0);
        std::map<std::pair<int, int>, int> onCell;
        for (engine::Node* n : game->board.boardLayer->getChildren()) {
            auto* j = dynamic_cast<Jewel*>(n);
            if (!j) continue;
            ++onCell[{j->col, j->row}];
            EXPECT_TRUE(GameScene::isPlayableCell(j->col, j->row)) << j->col << "," << j->row;
            EXPECT_TRUE(game->getMapJewel(j->col, j->row)) << "piece without tile at " << j->col << "," << j->row;
            EXPECT_EQ(at(j->col, j->row), j) << "piece not in the grid at " << j->col << "," << j->row;
            EXPECT_EQ(j->getPosition(), GameScene::getPosition(j->col, j->row)) << j->col << "," << j->row;
        }
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 9; ++r)
                if (game->getMapJewel(c, r)) {
                    EXPECT_EQ((onCell[{c, r}]), 1) << "cell " << c << "," << r << "\n" << boardText();
                }
    }

    std::vector<engine::WeakRef<Jewel>> piecesOf(int kind) const {
        std::vector<engine::WeakRef<Jewel>> out;
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 9; ++r)
                if (game->getMapJewel(c, r) && at(c, r)->kind == kind) out.emplace_back(at(c, r));
        return out;
    }
};

TEST_F(SpecialsTest, AStripeSweepsItsRowAcrossIceRocksAndAnotherStripe) {
    ASSERT_TRUE(build(fieldWith([](auto& f) {
        f[5][2] = 'v';
        f[5][6] = 'r';
        f[5][7] = 'h';
    })));
    setIce(4, 5, ICE_3);
    paint(4, 5, 5);  // a colour nothing around it has, so no later line takes it
    at(6, 5)->rockLevel = 5;
    Jewel* stripe = at(2, 5);
    Jewel* other = at(7, 5);
    engine::WeakRef<Jewel> iced(at(4, 5)), plain(at(3, 5)), rock(at(6, 5));
    std::vector<engine::WeakRef<Jewel>> column;  // the second stripe's
    for (int r = 1; r <= 9; ++r) column.emplace_back(at(7, r));
    game->status.comboCount = 1;  // as in the collect pass that set the stripe off
    goOff(stripe);
    EXPECT_EQ(other->partner.get(), stripe);  // chosen as the sweep passes over it
    EXPECT_EQ(game->getMapJewel(3, 5), 0);     // picked at once
    EXPECT_NE(game->getMapJewel(4, 5), 0);     // the iced piece keeps its tile
    frames(20);                                // the copy has run past column 7
    EXPECT_EQ(view().comboCount(), 2);            // the second stripe, reached by the first
    EXPECT_TRUE(other->effectStarted);
    ASSERT_NE(rock.get(), nullptr);
    EXPECT_EQ(rock.get()->rockLevel, 2);  // the sweep, then the hits of both collected neighbours
    ASSERT_TRUE(settle());
    EXPECT_TRUE(plain.expired());
    ASSERT_NE(iced.get(), nullptr);
    EXPECT_EQ(iceLevel(4, 5), 0);  // two levels to the left neighbour's hit, one to the sweep
    for (const auto& w : column) EXPECT_TRUE(w.expired());
    expectConsistentBoard();
}

TEST_F(SpecialsTest, AColourBombWithAPlainPieceRemovesThatColourButNotUnderIceThenItself) {
    ASSERT_TRUE(build(fieldWith([](auto& f) {
        f[5][4] = 'c';
        f[5][5] = '1';
        f[2][2] = f[8][7] = f[3][6] = f[9][1] = '1';
    })));
    setIce(6, 3, ICE_1);
    engine::WeakRef<Jewel> bomb(at(4, 5)), iced(at(6, 3));
    game->moveJewel(at(5, 5), JEWEL_MOVE_LEFT);
    // Strikes first, the bomb last.
    for (int i = 0; i < 200 && countKind(1) > 1; ++i) frames(1);
    EXPECT_EQ(countKind(1), 1);
    EXPECT_NE(bomb.get(), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(bomb.expired());
    ASSERT_NE(iced.get(), nullptr);
    EXPECT_EQ(iced.get()->kind, 1);
    EXPECT_EQ(countKind(1), 1);
    expectConsistentBoard();
}

TEST_F(SpecialsTest, AnAreaBlastNextToIceCracksTheIceInsteadOfThePiece) {
    struct Case {
        const char* what;
        int c, r, iceGid;
        int iceAfter;
        bool pieceStays;
    };
    // The blast takes its cells column by column, top to bottom, and every piece it takes
    // hits its own neighbours at once: a cell the blast reaches after a neighbour of it has
    // already lost its ice to that neighbour's hit (thick ice loses two levels to one hit).
    const Case cases[] = {
        {"first corner, ice 1", 3, 4, 17, 0, true},
        {"first corner, ice 2", 3, 4, 18, 0, true},  // one to the blast, one to (3, 5)
        {"first corner, ice 3", 3, 4, 19, 0, true},  // one to the blast, two to (3, 5)
        {"corner after (4, 4), ice 1", 5, 4, 17, 0, false},
        {"side after (5, 4), ice 3", 5, 5, 19, 0, false},  // two to the bomb, one to (5, 4)
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(build(fieldWith([](auto& f) { f[5][4] = 'a'; })));
        setIce(k.c, k.r, k.iceGid);
        paint(k.c, k.r, 5);
        engine::WeakRef<Jewel> iced(at(k.c, k.r)), free(at(4, 6));
        goOff(at(4, 5));
        EXPECT_EQ(iceLevel(k.c, k.r), k.iceAfter);
        ASSERT_TRUE(settle());
        EXPECT_EQ(iced.get() != nullptr, k.pieceStays);
        EXPECT_TRUE(free.expired());
        expectConsistentBoard();
    }
}

TEST_F(SpecialsTest, TwoAreaBombsSwappedClearFiveByFiveAroundTheMover) {
    ASSERT_TRUE(build(fieldWith([](auto& f) { f[5][4] = f[5][5] = 'a'; })));
    std::vector<engine::WeakRef<Jewel>> inside, outside;
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 9; ++r) {
            bool in = std::abs(c - 5) <= 2 && std::abs(r - 5) <= 2;
            bool farOut = std::abs(c - 5) > 3 || std::abs(r - 5) > 3;
            if (in) inside.emplace_back(at(c, r));
            else if (farOut && r > 5) outside.emplace_back(at(c, r));
        }
    game->moveJewel(at(4, 5), JEWEL_MOVE_RIGHT);
    ASSERT_TRUE(settle());
    for (const auto& w : inside) EXPECT_TRUE(w.expired());
    for (const auto& w : outside) EXPECT_FALSE(w.expired());  // below the blast nothing falls
    expectConsistentBoard();
}

TEST_F(SpecialsTest, AColourBombWithAnAreaBombLeavesAColourBomb) {
    for (bool bombMoves : {true, false}) {
        SCOPED_TRACE(bombMoves ? "bomb moves" : "area bomb moves");
        ASSERT_TRUE(build(fieldWith([](auto& f) {
            f[5][4] = 'c';
            f[5][5] = 'a';
            f[2][2] = f[8][7] = f[9][1] = '1';
        })));
        auto ones = piecesOf(1);  // before the area bomb takes the colour
        paint(5, 5, 1);
        engine::WeakRef<Jewel> bomb(at(4, 5)), area(at(5, 5));
        if (bombMoves) game->moveJewel(at(4, 5), JEWEL_MOVE_RIGHT);
        else game->moveJewel(at(5, 5), JEWEL_MOVE_LEFT);
        ASSERT_TRUE(settle());
        EXPECT_TRUE(bomb.expired());
        ASSERT_NE(area.get(), nullptr);
        EXPECT_EQ(styleValue(area.get()->style), 80);
        EXPECT_EQ(area.get()->kind, 80);
        for (const auto& w : ones) EXPECT_TRUE(w.expired());
        expectConsistentBoard();
    }
}

TEST_F(SpecialsTest, AColourBombWithAStripeTurnsEveryPieceOfItsColourIntoStripes) {
    ASSERT_TRUE(build(fieldWith([](auto& f) {
        f[5][4] = 'c';
        f[5][5] = 'v';
        f[2][2] = f[8][7] = f[9][1] = f[1][8] = '1';
        f[7][7] = 'a';
    })));
    paint(5, 5, 1);
    paint(7, 7, 1);  // an area bomb of the colour is not turned
    auto ones = piecesOf(1);
    game->moveJewel(at(4, 5), JEWEL_MOVE_RIGHT);
    frames(10);  // the slide, its pause, and the choice of targets
    int turned = 0;
    for (const auto& w : ones) {
        Jewel* j = w.get();
        ASSERT_NE(j, nullptr);
        if (j->col == 7 && j->row == 7) EXPECT_EQ(styleValue(j->style), 70);
        else if (styleValue(j->style) == 50 || styleValue(j->style) == 60) ++turned;
    }
    EXPECT_EQ(turned, static_cast<int>(ones.size()) - 1);
    ASSERT_TRUE(settle());
    for (const auto& w : ones) EXPECT_TRUE(w.expired());
    expectConsistentBoard();
}

TEST_F(SpecialsTest, EveryPairOfSpecialsSettlesToAConsistentBoard) {
    const int styles[] = {0, 50, 60, 70, 80};
    for (int sa : styles)
        for (int sb : styles) {
            if (sa == 0 && sb == 0) continue;
            SCOPED_TRACE(std::to_string(sa) + " moved onto " + std::to_string(sb));
            const char chars[] = {'1', 'v', 'h', 'a', 'c'};
            auto ch = [&](int s) { return chars[s == 0 ? 0 : s / 10 - 4]; };
            ASSERT_TRUE(build(fieldWith(
                [&](auto& f) {
                    f[5][4] = ch(sa);
                    f[5][5] = ch(sb);
                    // A plain piece pairs with a stripe or area bomb only through a line.
                    put(f, 1, 5, "12");
                },
                true)));
            Jewel* a = at(4, 5);
            Jewel* b = at(5, 5);
            bool pairGoesOff = sa == 80 || sb == 80 || (sa && sb);
            if (!pairGoesOff) {
                Jewel* special = sa ? a : b;
                special->kind = 1;
                at(2, 5)->kind = 1;
                at(1, 5)->kind = 1;
                // The plain one leaves (3, 5) for the special to complete 1 1 special.
                if (special == a) {
                    at(3, 5)->kind = 2;
                    game->moveJewel(a, JEWEL_MOVE_LEFT);
                } else {
                    b->kind = 1;
                    at(3, 5)->kind = 1;
                    a->kind = 2;
                    game->moveJewel(a, JEWEL_MOVE_RIGHT);
                }
            } else {
                if (styleValue(a->style) == 0) a->kind = 2;
                if (styleValue(b->style) == 0) b->kind = 2;
                game->moveJewel(a, JEWEL_MOVE_RIGHT);
            }
            EXPECT_GT(view().lockCount(), 0) << "the move did not start";
            ASSERT_TRUE(settle()) << "lockCount " << view().lockCount();
            expectConsistentBoard();
        }
}

// Mid-flight pictures of a sweep, a blast and a lightning chain, saved next to the build
// for a person to look at. Each must show the effect under way: the swept row (the row of
// the swapped pair, which every one of the three clears) looks different mid-flight from
// the same row once the board has come to rest.
TEST_F(SpecialsTest, ScreenshotsMidFlight) {
    struct Shot {
        const char* file;
        char a, b;
        int frames;
    };
    const Shot shots[] = {{"specials-sweep.png", 'v', 'h', 13},
                          {"specials-blast.png", 'a', 'a', 12},
                          {"specials-lightning.png", 'c', '1', 16}};
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.file);
        ASSERT_TRUE(build(fieldWith([&](auto& f) {
            for (int r = 1; r <= 9; ++r)
                for (int c = 1; c <= 8; ++c) f[static_cast<size_t>(r)][static_cast<size_t>(c)] = "345"[(c * 2 + r) % 3];
            f[5][4] = s.a;
            f[5][5] = s.b;
            f[2][2] = f[3][7] = f[8][3] = f[7][6] = f[9][8] = '1';  // a chain for the lightning
        }, true)));
        engine::SoftwareRenderer software;
        // One word a pixel, bytes r g b a in memory order: compared byte by byte.
        auto bytes = [&software] {
            const std::vector<uint32_t>& words = software.pixels();
            std::vector<uint8_t> out(words.size() * 4);
            std::memcpy(out.data(), words.data(), out.size());
            return out;
        };
        director->setRenderer(&software);
        frames(1);
        const std::vector<uint8_t> before = bytes();
        game->moveJewel(at(4, 5), JEWEL_MOVE_RIGHT);
        frames(s.frames);
        std::string path = std::string(PQ_BINARY_DIR) + "/" + s.file;
        EXPECT_TRUE(software.savePNG(path)) << path;
        const std::vector<uint8_t> flight = bytes();
        director->setRenderer(&renderer);
        ASSERT_TRUE(settle());
        director->setRenderer(&software);
        frames(1);
        const std::vector<uint8_t> rest = bytes();
        director->setRenderer(&renderer);
        ASSERT_EQ(flight.size(), rest.size());
        ASSERT_EQ(flight.size(), before.size());

        // Row 5 from column 1 to 8 in window pixels (the design area is the window here).
        const engine::Layer* board = game->board.boardLayer;
        const float half = GameScene::CELL / 2 * board->getScale();
        engine::Vec2 left = board->convertToWorldSpace(GameScene::getPosition(1, 5));
        engine::Vec2 right = board->convertToWorldSpace(GameScene::getPosition(8, 5));
        const int w = software.frameWidth(), h = software.frameHeight();
        const int x0 = std::max(0, static_cast<int>(left.x - half)), x1 = std::min(w, static_cast<int>(right.x + half));
        const int y0 = std::max(0, static_cast<int>(h - left.y - half)), y1 = std::min(h, static_cast<int>(h - left.y + half));
        ASSERT_LT(x0, x1);
        ASSERT_LT(y0, y1);
        // The share of the row's pixels where two pictures differ clearly.
        auto changed = [&](const std::vector<uint8_t>& one, const std::vector<uint8_t>& two) {
            long differ = 0, total = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x, ++total) {
                    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
                    int most = 0;
                    for (size_t ch = 0; ch < 3; ++ch) most = std::max(most, std::abs(one[i + ch] - two[i + ch]));
                    differ += most > 24;
                }
            return static_cast<double>(differ) / static_cast<double>(total);
        };
        // Mid-flight the row holds copies, bolts or particles and pieces on their way out:
        // it looks like neither the board before the swap nor the new pieces at rest.
        EXPECT_GT(changed(flight, rest), 0.25) << "mid-flight against the board at rest";
        EXPECT_GT(changed(flight, before), 0.25) << "mid-flight against the board before the swap";
    }
}

}  // namespace

