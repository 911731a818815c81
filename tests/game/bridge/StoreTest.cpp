/*
 * Follows the store popup over a level scene from opening to closing, checking the widgets on its
 * panel and the requests it sends. With an empty product list it asks the host and shows a spinner
 * until the list arrives; with a filled list it builds its buttons at once. A tapped button sends
 * a purchase and raises a notice that blocks touches, shows the result and goes away. Credits go
 * to the scene separately from the notice. The tests play the host by delivering bodies and
 * running a frame, except the last, which installs the desktop host.
 */
#include "engine/io/UserDefault.h"
#include "engine/backend/SoftwareRenderer.h"
#include "engine/ui/MenuItemImage.h"
#include "game/app/StoredKeys.h"
#include "tests/game/bridge/BridgeTestSupport.h"

namespace {

using bridgetest::BridgeTest;
using storetest::StoreFrame;

class StoreTest : public BridgeTest {};

TEST_F(StoreTest, AnEmptyListAsksOnceAndLaterStoresShowTheirButtonsAtOnce) {
    auto* scene = stage();
    StoreFrame* first = scene->openShop();
    EXPECT_EQ(sentActions(), std::vector<std::string>{R"({"name":"loading_shop"})"});
    EXPECT_NE(first->panel->getChildByTag(ShopStore::TAG_SPINNER), nullptr);
    EXPECT_EQ(productMenu(first), nullptr);

    deliver(productsBody());
    frames(1);
    ASSERT_EQ(listProduct.size(), 3u);
    EXPECT_EQ(listProduct[1]->price, "99") << "an integer price arrives as its text";
    EXPECT_EQ(first->panel->getChildByTag(ShopStore::TAG_SPINNER), nullptr);
    engine::Menu* menu = productMenu(first);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildren().size(), 3u);
    // Hammer, move, life from the top, each with its name and price.
    const float ys[] = {470, 300, 130};
    const std::vector<std::string> labels[] = {{"Hammers", "0.99"}, {"Moves", "99"}, {"Lives", "1.99"}};
    // The position in the menu, the tag and the height go together: the first button has tag 1 at
    // 470, and each next one sits 170 lower.
    for (int i = 0; i < 3; ++i) {
        engine::Node* b = menu->getChildren()[static_cast<size_t>(i)];
        EXPECT_EQ(b->getTag(), i + 1);
        EXPECT_EQ(b->getPosition().y, ys[i]);
        EXPECT_EQ(texts(b), labels[i]);
    }

    // The first store is closed and the record of requests emptied, so an empty record after the
    // second opening proves that it did not ask again.
    first->hidden(nullptr);
    frames(1);
    engine::NativeBridge::getInstance()->clearSentMessages();
    StoreFrame* second = scene->openShop();
    EXPECT_TRUE(sentActions().empty());
    EXPECT_EQ(second->panel->getChildByTag(ShopStore::TAG_SPINNER), nullptr);
    ASSERT_NE(productMenu(second), nullptr);
    EXPECT_EQ(productMenu(second)->getChildren().size(), 3u);
}

TEST_F(StoreTest, TappingTheMiddleButtonBuysTheMoveProductBehindTheBusyNotice) {
    auto* scene = stage();
    // The list arrives before the store opens, so the buttons exist as soon as openShop() returns.
    deliver(productsBody());
    frames(1);
    StoreFrame* popup = scene->openShop();
    engine::NativeBridge::getInstance()->clearSentMessages();
    engine::Node* middle = productMenu(popup)->getChildByTag(ShopStore::TAG_MOVE);
    ASSERT_NE(middle, nullptr);
    tap(middle);
    frames(1);
    EXPECT_EQ(sentActions(), std::vector<std::string>{R"({"name":"buy_item","id":"com.lumivale.pebblequest.move"})"});
    GamePopup* busy = popup->store.busyPopup();
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->getParent(), popup);
    EXPECT_EQ(busy->getOpacity(), 130);
    EXPECT_EQ(texts(busy), std::vector<std::string>{"Buying ..."});
    // The notice takes every touch: the buttons under it do nothing.
    tap(productMenu(popup)->getChildByTag(ShopStore::TAG_HAMMER));
    frames(1);
    // Still only the first purchase; a second entry would mean that the touch went through the
    // notice.
    EXPECT_EQ(sentActions().size(), 1u);
}

TEST_F(StoreTest, SuccessShowsItsNoticeAndCreditsInTheSameFrameThenTheStoreStaysOpen) {
    auto* scene = stage();
    deliver(productsBody());
    frames(1);
    StoreFrame* popup = scene->openShop();
    tap(productMenu(popup)->getChildByTag(ShopStore::TAG_HAMMER));
    // The answer is queued before any frame has run since the tap, so one frame has to cover the
    // credit and the change of the notice's text.
    deliver(R"({"action":"buy_item","id":"com.lumivale.pebblequest.hammer"})");
    frames(1);
    EXPECT_EQ(scene->hammers, 5);
    EXPECT_EQ(texts(popup->store.busyPopup()), std::vector<std::string>{"Buy success!"});
    // 2.5 seconds, longer than the result stays up.
    frames(75);
    EXPECT_EQ(popup->store.busyPopup(), nullptr);
    EXPECT_TRUE(popup->showing);
    EXPECT_EQ(popup->getParent(), scene);
    // Resumed: the buttons answer again.
    engine::NativeBridge::getInstance()->clearSentMessages();
    tap(productMenu(popup)->getChildByTag(ShopStore::TAG_LIFE));
    EXPECT_EQ(sentActions(), std::vector<std::string>{R"({"name":"buy_item","id":"com.lumivale.pebblequest.life"})"});
}

TEST_F(StoreTest, AFailureCreditsNothingAndLeavesTheStoreOpen) {
    auto* scene = stage();
    deliver(productsBody());
    frames(1);
    StoreFrame* popup = scene->openShop();
    tap(productMenu(popup)->getChildByTag(ShopStore::TAG_HAMMER));
    deliver(R"({"action":"buy_fail"})");
    frames(1);
    EXPECT_EQ(texts(popup->store.busyPopup()), std::vector<std::string>{"Buy fail!"});
    frames(75);
    EXPECT_EQ(scene->hammers + scene->moves + scene->lives, 0);
    // The default of -1 shows that the failure wrote no count at all to the store.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(keys::ITEM_HAMMER, -1), -1);
    EXPECT_EQ(popup->store.busyPopup(), nullptr);
    EXPECT_TRUE(popup->showing);
}

TEST_F(StoreTest, TheNoticeTakesOneAnswerWhileEveryPurchaseStillCredits) {
    auto* scene = stage();
    deliver(productsBody());
    frames(1);
    StoreFrame* popup = scene->openShop();
    // A late purchase from an earlier run reaches an open store with no notice up.
    deliver(R"({"action":"buy_item","id":"com.lumivale.pebblequest.life"})");
    frames(1);
    EXPECT_EQ(scene->lives, 5);
    // A purchase with no notice up is credited but does not raise one.
    EXPECT_EQ(popup->store.busyPopup(), nullptr);

    tap(productMenu(popup)->getChildByTag(ShopStore::TAG_HAMMER));
    // Three answers in the same frame. The notice takes the first and keeps its text through the
    // failure, while both purchases credit: 2 x 5 = 10.
    deliver(R"({"action":"buy_item","id":"com.lumivale.pebblequest.hammer"})");
    deliver(R"({"action":"buy_fail"})");
    deliver(R"({"action":"buy_item","id":"com.lumivale.pebblequest.hammer"})");
    frames(1);
    EXPECT_EQ(texts(popup->store.busyPopup()), std::vector<std::string>{"Buy success!"});
    EXPECT_EQ(scene->hammers, 10);
    frames(75);
    // No second notice follows for the other two answers, and the count does not move again.
    EXPECT_EQ(popup->store.busyPopup(), nullptr);
    EXPECT_TRUE(popup->showing);
    EXPECT_EQ(scene->hammers, 10);
}

TEST_F(StoreTest, ProductsArrivingAfterTheStoreClosedFillTheListButBuildNothing) {
    auto* scene = stage();
    StoreFrame* popup = scene->openShop();
    // The reference keeps the closed popup alive for the checks below. The scene's weak reference
    // may then still reach its store, so closing has to be enough to stop the buttons from being
    // built.
    engine::RefPtr<StoreFrame> keep(popup);
    popup->hidden(nullptr);
    deliver(productsBody());
    frames(1);
    EXPECT_EQ(listProduct.size(), 3u);
    EXPECT_EQ(productMenu(popup), nullptr);
    // The scene did get the message, so the missing menu is not due to a lost delivery.
    EXPECT_EQ(scene->received, 1);
}

TEST_F(StoreTest, AListMissingAProductLeavesOnlyTheCloseButton) {
    auto* scene = stage();
    StoreFrame* popup = scene->openShop();
    // The move product is left out. The store needs all three to build its menu: the two it gets
    // go into the list and the spinner goes away, but no button appears.
    deliver(R"({"action":"loading_shop","products":[{"name":"H","id":"com.lumivale.pebblequest.hammer","price":"1"},)"
            R"({"name":"L","id":"com.lumivale.pebblequest.life","price":"1"}]})");
    frames(1);
    EXPECT_EQ(listProduct.size(), 2u);
    EXPECT_EQ(popup->panel->getChildByTag(ShopStore::TAG_SPINNER), nullptr);
    EXPECT_EQ(productMenu(popup), nullptr);
}

TEST_F(StoreTest, AListArrivingTwiceIsAppendedAndLookupsTakeTheFirst) {
    stage();
    // Both lists are handled in the same frame: 3 + 1 = 4 entries, with the move product in there
    // twice. Lookups return the earlier "Moves" and not "Other", and null for an id that is not
    // listed.
    deliver(productsBody());
    deliver(R"({"action":"loading_shop","products":[{"name":"Other","id":"com.lumivale.pebblequest.move","price":"5"}]})");
    frames(1);
    ASSERT_EQ(listProduct.size(), 4u);
    EXPECT_EQ(ShopStore::getProduct("com.lumivale.pebblequest.move")->name, "Moves");
    EXPECT_EQ(ShopStore::getProduct("nope"), nullptr);
}

TEST_F(StoreTest, AFrameUsedWithoutItsProductsIsNeverFilled) {
    // The lives popup is a store frame that never asked for products.
    auto* scene = stage();
    StoreFrame* lives = StoreFrame::create();
    // Repeats the steps of openShop() except initShopData(), so the scene's handler finds an open
    // store that was never told which panel to fill.
    scene->shopPopup = engine::WeakRef<StoreFrame>(lives);
    scene->addChild(lives, 40);
    lives->show(scene);
    deliver(productsBody());
    deliver(R"({"action":"buy_item","id":"com.lumivale.pebblequest.move"})");
    frames(1);
    EXPECT_EQ(productMenu(lives), nullptr);
    EXPECT_EQ(scene->moves, 5) << "the purchase still credits";
}

}  // namespace

namespace {

// Renders the store open, mid-purchase and after the answer into the build directory
// (store-open-WxH.png, store-buying-WxH.png, store-bought-WxH.png) for a look by eye.
TEST_F(StoreTest, ScreenshotsOfTheStore) {
    // The default settings list the products and let purchases succeed, so nothing is delivered by
    // hand here.
    desktop::DesktopHost::getInstance()->install({});
    for (auto [w, h] : {std::pair{640, 960}, std::pair{720, 1280}}) {
        director->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        // The width stays at 640 and the height follows the shape of the screen in whole numbers:
        // 1280 * 640 / 720 gives 1137.
        director->setDesignResolutionSize(640, static_cast<float>(h * 640 / w), engine::ResolutionPolicy::ExactFit);
        engine::VisibleRect::reset();
        auto* scene = stage();
        // The background is optional; without it the pictures are still taken.
        if (engine::Sprite* bg = engine::Sprite::create("bgr.jpg")) {
            bg->setPosition(engine::VisibleRect::center());
            scene->addChild(bg, -1);
        }
        StoreFrame* popup = scene->openShop();
        // Time for the host to send its list in the first round. The second round finds the list
        // already filled.
        frames(6);
        ASSERT_NE(productMenu(popup), nullptr);
        engine::SoftwareRenderer software;
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        // Draws one frame with the software renderer and saves it, then puts the null renderer
        // back, because this renderer is destroyed at the end of each round. Every shot therefore
        // also moves the game on by one frame.
        auto shot = [&](const std::string& what) {
            director->setRenderer(&software);
            frames(1);
            std::string path = std::string(PQ_BINARY_DIR) + "/store-" + what + "-" + size + ".png";
            EXPECT_TRUE(software.savePNG(path)) << path;
            director->setRenderer(&renderer);
        };
        shot("open");
        tap(productMenu(popup)->getChildByTag(ShopStore::TAG_MOVE));
        shot("buying");
        // Together with the frame of the "buying" shot this makes five since the tap, so the
        // answer is on the notice when the next shot is drawn.
        frames(4);
        shot("bought");
        // Lets the notice finish before the next round replaces the scene.
        frames(80);
        EXPECT_EQ(scene->moves, 5);
    }
}

}  // namespace
