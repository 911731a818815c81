// Items in a level: the item bar and its counts, the extra limit, the armed hammer and the
// piece it takes, and the taps the bar ignores.
#include "../GameTestSupport.h"

#include "engine/io/UserDefault.h"
#include "engine/backend/SoftwareRenderer.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/MenuItemImage.h"
#include "game/app/StoredKeys.h"
#include "game/level/ItemBoard.h"

namespace {

using gametest::LevelPlan;
using gametest::quietLevel;
using gametest::banners;

// Drives the item bar the way a player does and checks the three places a use shows up: the bar's
// counts and labels, the level's state and the persistent store. Taps go through the director's
// touch dispatch, so whatever lies over the bar or blocks it takes part in the result. Using the
// extra item acts at once, while the hammer works in two steps: a tap on its button arms it and
// spends it, then the choice of a piece delivers the blow. Some tests hand the piece straight to
// choseJewel to skip the touch. Stored counts feed the next build, so a test that builds
// repeatedly must restock first.
class ItemsTest : public gametest::LevelTest {
protected:
    // A finger down and up on the middle of a node.
    void tapNode(engine::Node* n) {
        engine::Vec2 at = n->convertToWorldSpace(engine::Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
        director->dispatchTouch(0, 0, at);
        director->dispatchTouch(2, 0, at);
    }
    void tapPiece(int c, int r) {
        // A piece's position is given in the board layer's space, so the layer does the
        // conversion, not the piece. The local variable hides the fixture's at(), hence the
        // separate at_() lookup.
        engine::Vec2 at = game->board.boardLayer->convertToWorldSpace(at_(c, r)->getPosition());
        director->dispatchTouch(0, 0, at);
        director->dispatchTouch(2, 0, at);
    }
    Jewel* at_(int c, int r) const { return game->board.jewelGrid[c][r]; }
    ItemBoard* bar() const { return game->hud.itemBoard; }
    // Counts stay in the store from one build to the next, like a player's.
    void ownOneOfEach() {
        engine::UserDefault::getInstance()->setIntegerForKey(keys::ITEM_HAMMER, 1);
        engine::UserDefault::getInstance()->setIntegerForKey(keys::ITEM_ADD_MOVE, 1);
    }
    // A key that was never written reads as DEFAULT_ITEM, so an untouched stock and a stored one
    // of that size look the same here.
    int stored(const char* key) { return engine::UserDefault::getInstance()->getIntegerForKey(key, keys::DEFAULT_ITEM); }
};

TEST_F(ItemsTest, ANewPlayerOwnsOneOfEach) {
    ASSERT_TRUE(build(quietLevel()));
    ASSERT_NE(bar(), nullptr);
    EXPECT_TRUE(bar()->isVisible());
    // Being a child of the board layer, the bar moves and shrinks with the board on short screens.
    EXPECT_EQ(bar()->getParent(), game->board.boardLayer);
    EXPECT_EQ(bar()->getPosition(), engine::Vec2(0, -807));
    EXPECT_EQ(bar()->hammerLabel->getString(), "1");
    EXPECT_EQ(bar()->extraLabel->getString(), "1");
}

TEST_F(ItemsTest, TheExtraItemAddsFiveMovesOrThirtySeconds) {
    struct Case {
        const char* type;
        int before, after;
        const char* banner;
    };
    for (const Case& k : {Case{"clear_jewel", 3, 8, "text_effect/add5move.png"},
                          Case{"mineral", 12, 42, "text_effect/add30second.png"}}) {
        SCOPED_TRACE(k.type);
        // The previous round left a stored 0; without restocking, the second tap would find
        // nothing to use.
        ownOneOfEach();
        ASSERT_TRUE(build(quietLevel(k.type)));
        game->status.limitLeft = k.before;
        // Building may report events of its own, and the banner list below must hold just the one
        // from the tap.
        GameEvents::clear();
        tapNode(bar()->extraButton);
        EXPECT_EQ(game->status.limitLeft, k.after);
        EXPECT_EQ(banners(), std::vector<std::string>{k.banner});
        EXPECT_EQ(bar()->extraCount, 0);
        EXPECT_EQ(bar()->extraLabel->getString(), "0");
        EXPECT_EQ(stored(keys::ITEM_ADD_MOVE), 0);
    }
}

TEST_F(ItemsTest, AnItemNotOwnedOpensTheStoreAndSpendsNothing) {
    ASSERT_TRUE(build(quietLevel()));
    // Only the bar's own counts are emptied. The store is left alone, so a refused tap that wrote
    // its 0 back would show in the last check.
    bar()->hammerCount = 0;
    bar()->extraCount = 0;
    const int limit = game->status.limitLeft;
    tapNode(bar()->hammerButton);
    tapNode(bar()->extraButton);
    EXPECT_FALSE(game->cycle.hammerArmed);
    EXPECT_EQ(game->status.limitLeft, limit);
    EXPECT_EQ(bar()->hammerCount, 0);
    EXPECT_EQ(bar()->extraCount, 0);
    EXPECT_EQ(stored(keys::ITEM_HAMMER), 1);  // nothing written
}

TEST_F(ItemsTest, TapsWaitWhileATutorialStepOrAnArmedHammerWaits) {
    ASSERT_TRUE(build(quietLevel()));
    // A single entry is enough: the bar ignores taps as long as this list is not empty.
    game->intro.tutorialJewels.emplace_back(at_(2, 2));
    tapNode(bar()->extraButton);
    tapNode(bar()->hammerButton);
    EXPECT_EQ(bar()->extraCount, 1);
    EXPECT_EQ(bar()->hammerCount, 1);
    EXPECT_FALSE(game->cycle.hammerArmed);
    game->intro.tutorialJewels.clear();

    tapNode(bar()->hammerButton);
    ASSERT_TRUE(game->cycle.hammerArmed);
    // The hammer is paid for when it is armed, not when the blow lands.
    EXPECT_EQ(bar()->hammerCount, 0);
    const int limit = game->status.limitLeft;
    tapNode(bar()->extraButton);
    EXPECT_EQ(bar()->extraCount, 1);
    EXPECT_EQ(game->status.limitLeft, limit);
    // A level that is over takes no item either.
    game->intro.tutorialJewels.clear();
    game->cycle.hammerArmed = false;
    game->status.gameStatus = GameStatus::Bonus;
    tapNode(bar()->extraButton);
    EXPECT_EQ(bar()->extraCount, 1);
}

TEST_F(ItemsTest, TheMissionPopupTakesTheTapsMeantForTheBar) {
    // Stopping at "built" leaves the mission popup still to come. The wait is capped at 300
    // frames, so a popup that fails to open ends in a failed assertion, not a hang.
    ASSERT_TRUE(build(quietLevel(), "built"));
    for (int i = 0; i < 300 && !game->isMissionOpen(); ++i) frames(1);
    ASSERT_TRUE(game->isMissionOpen());
    tapNode(bar()->extraButton);
    EXPECT_EQ(bar()->extraCount, 1);
}

TEST_F(ItemsTest, TheFirstLevelHasNoBar) {
    ASSERT_TRUE(build(quietLevel(), "playing", 1));
    ASSERT_NE(bar(), nullptr);
    EXPECT_FALSE(bar()->isVisible());
    tapNode(bar()->extraButton);
    EXPECT_EQ(bar()->extraCount, 1);
}

// Arming stores the lowered count at once and lists the whole field as touchable, 8 columns by 9
// rows, which makes 72 pieces.
TEST_F(ItemsTest, TheArmedHammerTakesTheTappedPiece) {
    ASSERT_TRUE(build(quietLevel()));
    tapNode(bar()->hammerButton);
    ASSERT_TRUE(game->cycle.hammerArmed);
    EXPECT_EQ(stored(keys::ITEM_HAMMER), 0);
    auto* dim = game->board.boardLayer->getChildByTag(GameScene::TAG_LAYER_BLACK);
    ASSERT_NE(dim, nullptr);
    // Every jewel shows above the dim layer and is the only thing to touch.
    EXPECT_EQ(game->intro.tutorialJewels.size(), 72u);
    EXPECT_EQ(at_(3, 4)->getZOrder(), 31);
    EXPECT_FALSE(bar()->isVisible());  // the hint line takes its place
    const int limit = game->status.limitLeft;
    // The blow frees the piece, so a raw pointer would dangle. The weak reference turns null
    // instead, which tells the piece that was hit from the refill standing in the same cell.
    engine::WeakRef<Jewel> hit(at_(3, 4));
    tapPiece(3, 4);
    EXPECT_FALSE(game->cycle.hammerArmed);
    EXPECT_TRUE(bar()->isVisible());  // back at once, usable again
    EXPECT_TRUE(game->intro.tutorialJewels.empty());
    ASSERT_TRUE(settle());
    EXPECT_EQ(hit.get(), nullptr);
    EXPECT_NE(at_(3, 4), nullptr);  // refilled
    EXPECT_EQ(game->status.limitLeft, limit);  // no move spent
    // Forty frames, about 1.3 seconds at 30 a second, give the dim layer time to go.
    frames(40);
    EXPECT_EQ(game->board.boardLayer->getChildByTag(GameScene::TAG_LAYER_BLACK), nullptr);
    EXPECT_EQ(bar()->hammerLabel->getString(), "0");
}

TEST_F(ItemsTest, IceOrRopeTakesTheHammerBlowAndThePieceStays) {
    for (const char* layer : {"ice", "rope"}) {
        SCOPED_TRACE(layer);
        ownOneOfEach();
        LevelPlan plan = quietLevel();
        plan.layers[layer] = gametest::emptyRows();
        // A "1" is a single layer of cover, so one blow brings the cell to 0.
        gametest::put(plan.layers[layer], 3, 4, "1");
        ASSERT_TRUE(build(plan));
        Jewel* piece = at_(3, 4);
        tapNode(bar()->hammerButton);
        game->choseJewel(piece);
        EXPECT_FALSE(game->cycle.hammerArmed);
        ASSERT_TRUE(settle());
        // Comparing pointers proves it is the very same piece; comparing kinds would also accept a
        // lucky refill.
        EXPECT_EQ(at_(3, 4), piece);
        EXPECT_EQ(std::string(layer) == "ice" ? game->getMapIce(3, 4) : game->getMapRope(3, 4), 0);
    }
}

TEST_F(ItemsTest, ARockIsNoHammerTarget) {
    LevelPlan plan = quietLevel();
    gametest::put(plan.layers["jewel"], 3, 9, "r");
    ASSERT_TRUE(build(plan));
    tapNode(bar()->hammerButton);
    Jewel* rock = at_(3, 9);
    game->choseJewel(rock);
    // The refused target leaves the hammer armed, so the item already spent can still be used on
    // another piece.
    EXPECT_TRUE(game->cycle.hammerArmed);
    EXPECT_FALSE(rock->isMarked());
}

TEST_F(ItemsTest, ASelectionTheReshuffleFreedStillHoldsTaps) {
    ASSERT_TRUE(build(quietLevel()));
    game->choseJewel(at_(2, 2));
    ASSERT_EQ(game->cycle.selectedJewel.get(), at_(2, 2));
    // The reshuffle frees the selected piece, which leaves the selection pointing at nothing
    // without having been cleared.
    game->reshuffle();
    ASSERT_TRUE(settle());
    ASSERT_EQ(game->cycle.selectedJewel.get(), nullptr);
    // Selected-and-gone: a tap elsewhere does not start a new selection...
    game->choseJewel(at_(5, 5));
    // A null get() alone can't tell "nothing selected" from "selected and gone"; dangling()
    // separates the two.
    EXPECT_EQ(game->cycle.selectedJewel.get(), nullptr);
    EXPECT_TRUE(game->cycle.selectedJewel.dangling());
    // ...until a swipe takes the selection over.
    game->moveJewel(at_(5, 5), JEWEL_MOVE_RIGHT);
    EXPECT_FALSE(game->cycle.selectedJewel.dangling());
}

TEST_F(ItemsTest, TheArmedHammerIsDrawn) {
    for (auto [w, h] : {std::pair{640, 960}, std::pair{720, 1280}}) {
        frameW = w;
        frameH = h;
        // The fixture has already been set up with its default frame size, so it is taken down and
        // set up again for the new size to count.
        TearDown();
        SetUp();
        ASSERT_TRUE(build(quietLevel()));
        tapNode(bar()->hammerButton);
        engine::SoftwareRenderer software;
        director->setRenderer(&software);
        frames(10);
        std::string path = std::string(PQ_BINARY_DIR) + "/items-hammer-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        EXPECT_TRUE(software.savePNG(path)) << path;
        // The software renderer dies at the end of this round, so the director must get the
        // fixture's renderer back before then.
        director->setRenderer(&renderer);
    }
}

}  // namespace
