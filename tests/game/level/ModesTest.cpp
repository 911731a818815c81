// The bomb, sequence and letter modes: which arrivals solve the bomb's code, how the
// sequence strip lights, resets and moves on, and when a letter is freed.
#include "../GameTestSupport.h"

#include "engine/render/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "game/level/Boom.h"
#include "game/level/SequenBoard.h"

namespace {

using gametest::LevelPlan;
using gametest::put;

// Checks the three modes by building a small level per case and feeding the mode's own entry
// points, mostly without real swaps. Bomb and strip tests hand a kind to the handler for a landed
// piece, while letter tests hit cells directly. The counters react to these calls at once, but the
// game status is read after frames have run, because the win is decided there.
class ModesTest : public gametest::LevelTest {
protected:
    // Gives the layers all the tests share; each test then adds its mode's own layer or properties
    // before building.
    LevelPlan plan(const char* type) {
        LevelPlan s;
        s.gameType = type;
        s.layers["jewel"] = gametest::quietField();
        s.layers["gen"] = gametest::genOnTop();
        return s;
    }
    // A line of three kind-2 pieces in row 5 made by moving (3, 4) down.
    static void lineOfTwos(LevelPlan& s) {
        // Row 5 reads 2, 2, 3 in columns 1 to 3. Layers are indexed row first, so [4][3] is column
        // 3 of row 4, right above the 3; swapping the two completes 2, 2, 2.
        put(s.layers["jewel"], 1, 5, "223");
        s.layers["jewel"][4][3] = '2';
    }
    // Skips the flight: a fresh sprite stands for the piece that has just landed.
    void arrive(int kind) { game->moveJewelUnlockBoomDone(engine::Sprite::create(), kind); }
};

TEST_F(ModesTest, TheBombTakesItsCodeInOrderOneJewelPerSlot) {
    struct Case {
        const char* what;
        std::vector<int> arrivals;
        int solved;
    };
    // Every case runs against the code 2, 2, 5. With arrivals 2, 5, 2, 5 the first 5 meets a slot
    // that wants a 2 and is dropped without undoing the slot already solved, so the count goes 1,
    // 1, 2, 3.
    const Case cases[] = {
        {"a repeated kind needs two jewels", {2}, 1},
        {"two of the repeated kind, then the last", {2, 2, 5}, 3},
        {"the last kind too early is refused", {2, 5, 2, 5}, 3},
        {"a wrong kind changes nothing", {1, 3, 4}, 0},
        {"a defused bomb takes nothing more", {2, 2, 5, 2}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LevelPlan s = plan("clear_boom");
        s.layers["boom"] = gametest::emptyRows();
        s.layers["boom"][4][4] = 'O';
        ASSERT_TRUE(build(s));
        ASSERT_NE(game->board.boom, nullptr);
        // Cells are 77 wide and y runs downwards as negative values, so column 4, row 4 lies at
        // (345, -345).
        EXPECT_EQ(game->board.boom->getPosition(), engine::Vec2(77 * 4 + 37, -77 * 4 - 37));
        // Set by hand so that the expected counts do not depend on the code the level was built
        // with.
        game->board.boom->code = {2, 2, 5};
        for (int kind : k.arrivals) arrive(kind);
        EXPECT_EQ(game->board.boom->solvedCount, k.solved);
        frames(1);
        EXPECT_EQ(game->status.gameStatus != GameStatus::Playing, k.solved == 3) << "the level is won with three slots";
    }
}

TEST_F(ModesTest, OnlyTheSwappedJewelFliesToTheBomb) {
    LevelPlan s = plan("clear_boom");
    s.layers["boom"] = gametest::emptyRows();
    s.layers["boom"][7][6] = 'O';
    lineOfTwos(s);
    ASSERT_TRUE(build(s));
    // All three slots want kind 2, so counting the whole cleared line would give 3 instead of 1.
    game->board.boom->code = {2, 2, 2};
    game->moveJewel(at(3, 4), JEWEL_MOVE_DOWN);
    ASSERT_TRUE(settle());
    // Three kind-2 pieces left the board, but only the one the player moved counts.
    EXPECT_EQ(game->board.boom->solvedCount, 1);
}

TEST_F(ModesTest, AWrongKindDimsTheLitSlotsAndRestartsTheSequence) {
    LevelPlan s = plan("clear_sequen");
    s.properties["count_sequen"] = "1";
    s.properties["count_jewels"] = "3";
    ASSERT_TRUE(build(s));
    SequenBoard* board = game->board.sequenBoard;
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->current->kinds.size(), 3u);
    const std::vector<int> kinds = board->current->kinds;
    // Finds a kind the third slot refuses: 2 if that slot wants 1, otherwise 1. It may equal the
    // first kind of the sequence, and progress must still drop to 0 rather than count it as a new
    // start.
    int wrong = 1;
    while (wrong == kinds[2]) ++wrong;
    EXPECT_TRUE(board->activeSlotByType(kinds[0]));
    EXPECT_TRUE(board->activeSlotByType(kinds[1]));
    EXPECT_EQ(board->getChildByTag(SequenBoard::TAG_SLOT)->getOpacity(), 255);
    // Taken with two slots lit, so the two break animations show up as two more children.
    size_t before = board->getChildrenCount();
    EXPECT_FALSE(board->activeSlotByType(wrong));
    EXPECT_EQ(board->progress, 0);
    EXPECT_EQ(board->getChildrenCount(), before + 2) << "one break animation per lit slot";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(board->getChildByTag(SequenBoard::TAG_SLOT + i)->getOpacity(), 120) << i;
    EXPECT_TRUE(board->checkActive(kinds[0]));
}

TEST_F(ModesTest, TheStripCountsItsSequencesDownAndTheLastOneWins) {
    LevelPlan s = plan("clear_sequen");
    // The strip plays one sequence more than this value: 2 gives a label starting at 3 and a win
    // in the third round, when done is 2.
    s.properties["count_sequen"] = "2";
    s.properties["count_jewels"] = "2";
    ASSERT_TRUE(build(s));
    SequenBoard* board = game->board.sequenBoard;
    std::vector<std::string> shown{board->remainingLabel->getString()};
    for (int done = 0; done < 3; ++done) {
        // Read again each round, since the frame at the end of the previous round may have brought
        // in a sequence with other kinds.
        const std::vector<int> kinds = board->current->kinds;
        for (int kind : kinds) game->moveJewelSequenCathDone(engine::Sprite::create(), kind);
        frames(1);  // the status test asks for the next sequence
        shown.push_back(board->remainingLabel->getString());
        EXPECT_EQ(game->status.gameStatus != GameStatus::Playing, done == 2);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
}

TEST_F(ModesTest, ALetterUnderIceIsFreedOnlyByALaterHit) {
    LevelPlan s = plan("clear_word");
    s.properties["word"] = "AB";
    s.layers["jewel"][3][3] = 'w';
    s.layers["jewel"][6][6] = 'w';
    s.layers["ice"] = gametest::emptyRows();
    s.layers["ice"][3][3] = '1';
    ASSERT_TRUE(build(s));
    ASSERT_EQ(game->status.lettersLeft, 2);
    ASSERT_TRUE(at(3, 3)->letter.has_value());
    EXPECT_EQ(at(3, 3)->letter.value_or(""), "A");
    EXPECT_NE(at(3, 3)->getChildByTag(Jewel::TAG_LETTER), nullptr) << "the letter is drawn on its piece";
    // Passing the same cell twice makes a direct hit; the neighbour hit further down passes two
    // different cells.
    const engine::Vec2 cell(3, 3);
    std::vector<int> left;
    for (int hit = 0; hit < 3; ++hit) {
        // The first hit leaves the count at 2, the second frees the letter, and the third finds
        // none left to free, so the count stays at 1.
        game->clearEffect(cell, cell, at(3, 3)->kind);
        left.push_back(game->status.lettersLeft);
    }
    EXPECT_EQ(left, (std::vector<int>{2, 1, 1})) << "the first hit only breaks the ice";
    EXPECT_FALSE(at(3, 3)->letter.has_value());
    // A neighbour hit never frees a letter.
    game->clearEffect(engine::Vec2(6, 5), engine::Vec2(6, 6), 1);
    EXPECT_EQ(game->status.lettersLeft, 1);
}

TEST_F(ModesTest, ALetterPieceTurnedSpecialFreesItsLetterOnce) {
    LevelPlan s = plan("clear_word");
    s.properties["word"] = "A";
    s.layers["jewel"][6][6] = 'w';
    ASSERT_TRUE(build(s));
    Jewel* j = at(6, 6);
    // Turning the piece special frees the letter by itself, with no hit needed.
    game->setEffectJewel(j, PieceStyle::ColumnStripe);
    EXPECT_EQ(game->status.lettersLeft, 0);
    EXPECT_FALSE(j->letter.has_value());
    EXPECT_EQ(j->getChildByTag(Jewel::TAG_LETTER), nullptr);
    // A hit on the same piece afterwards must not count the letter again, which would take the
    // counter below 0.
    game->clearEffect(engine::Vec2(6, 6), engine::Vec2(6, 6), j->kind);
    EXPECT_EQ(game->status.lettersLeft, 0);
    // The level end first sets off the specials on the board (this stripe among them).
    settle();
    EXPECT_NE(game->status.gameStatus, GameStatus::Playing) << "every letter freed wins";
}

}  // namespace
