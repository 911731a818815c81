// Whole levels played move after move by a simple player: whatever the board does, it must
// always come to rest again, keep every piece on the playable field, and end the level.
#include "../GameTestSupport.h"

namespace {

using gametest::LevelPlan;

struct Board {
    const char* what;
    LevelPlan plan;
};

std::vector<Board> boards() {
    std::vector<Board> out;
    {
        LevelPlan s;
        s.properties["move"] = "40";
        auto f = gametest::emptyRows();
        // The string index is the column, so this fills columns 1 to 8 of rows 1 to 9 and leaves
        // columns 0 and 9 empty.
        for (int r = 1; r <= 9; ++r) f[static_cast<size_t>(r)] = ".00000000.";
        s.layers["jewel"] = f;
        s.layers["gen"] = gametest::genOnTop();
        out.push_back({"open field", s});
    }
    {
        LevelPlan s;
        s.properties["move"] = "40";
        auto f = gametest::emptyRows();
        for (int r = 1; r <= 9; ++r) f[static_cast<size_t>(r)] = ".00000000.";
        f[4] = ".000..000.";  // bars over two holes: filled only diagonally
        // Indexed row first, the reverse of at(c, r): this is column 2, row 7.
        f[7][2] = 'v';
        f[7][6] = 'a';
        f[8][4] = 'c';
        f[2][7] = 'h';
        s.layers["jewel"] = f;
        s.layers["gen"] = gametest::genOnTop();
        // The copies are taken while bar is still blank, so this must stay ahead of the bar cells
        // set below.
        auto bar = gametest::emptyRows(), rope = bar, ice = bar;
        bar[4][4] = bar[4][5] = 'b';
        rope[6][2] = rope[6][7] = 'p';
        ice[8][1] = ice[8][8] = 'i';
        s.layers["map"] = bar;
        s.layers["rope"] = rope;
        s.layers["ice"] = ice;
        out.push_back({"bars, rope, ice and specials", s});
    }
    return out;
}

// The parameter is the seed, used both for the game and for the player's choice of moves.
class PlayTest : public gametest::LevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(PlayTest, EveryMoveSettlesUntilTheLevelEnds) {
    for (const Board& b : boards()) {
        SCOPED_TRACE(b.what);
        game::setFixedSeed(GetParam());
        ASSERT_TRUE(build(b.plan));
        // Restarts the lrand48 sequence that picks the moves, so the choices on the second board
        // do not depend on how many the first one used.
        srand48(GetParam());
        int moves = 0;
        while (view().gameStatus() == 0 && moves < 60) {
            struct Move {
                Jewel* a;
                Jewel* b;
            };
            std::vector<Move> options;
            std::vector<Jewel*> line;
            for (int c = 1; c <= 8; ++c)
                for (int r = 1; r <= 9; ++r) {
                    if (!game->isJewelControler(c, r)) continue;
                    Jewel* j = at(c, r);
                    // Looking right and down is enough to meet each neighbouring pair once: (3,5)
                    // with (4,5) is found from (3,5), not again from (4,5).
                    for (auto [dc, dr] : {std::pair{1, 0}, {0, 1}}) {
                        if (!game->isJewelControler(c + dc, r + dr)) continue;
                        Jewel* k = at(c + dc, r + dr);
                        // One piece of style 80 makes the swap count by itself; other specials
                        // need a special partner.
                        bool specials = styleValue(j->style) == 80 || styleValue(k->style) == 80 || (isSpecial(j->style) && isSpecial(k->style));
                        // Each piece is tried in the other's cell, since a swap may complete a run
                        // for just one of them. The contents of line are not used here.
                        if (specials || game->checkSwapCol(j, c + dc, r + dr, line) ||
                            game->checkSwapRow(j, c + dc, r + dr, line) || game->checkSwapCol(k, c, r, line) ||
                            game->checkSwapRow(k, c, r, line))
                            options.push_back({j, k});
                    }
                }
            if (options.empty()) {
                frames(40);  // the hint timer reshuffles a board without moves
                ASSERT_TRUE(settle()) << boardText();
                // Goes back to gather the options afresh, as a reshuffle makes the earlier scan
                // worthless.
                continue;
            }
            // The empty case has already left through continue, so the modulo never divides by
            // zero.
            const Move& m = options[static_cast<size_t>(lrand48()) % options.size()];
            engine::Clock::advance(1.0);
            game->swapJewel(m.a, m.b);
            ++moves;
            ASSERT_TRUE(settle()) << "move " << moves << "\n" << boardText();
            for (int c = 0; c < GameScene::COLS; ++c)
                for (int r = 0; r < GameScene::ROWS; ++r) {
                    if (GameScene::isPlayableCell(c, r)) continue;
                    ASSERT_EQ(game->getMapJewel(c, r), 0) << c << "," << r;
                }
        }
        // Without this, a level that was over before the first swap would pass unplayed.
        EXPECT_GT(moves, 0);
        EXPECT_GE(view().score(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PlayTest, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace
