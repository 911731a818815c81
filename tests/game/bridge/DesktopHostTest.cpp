/*
 * Checks the desktop host: how many frames it waits, what it answers to purchases and log-ins,
 * what it logs and how its settings file is read. A request from a bridge function or a tapped
 * button waits in the host for a number of frames, then comes back through the handler of the
 * staged scene and shows up in the globals or the scene's counters. The host is installed before
 * anything is requested, since a store sends its request while it opens.
 */
#include <fstream>

#include "engine/io/UserDefault.h"
#include "game/app/StoredKeys.h"
#include "game/bridge/BridgeMessages.h"
#include "tests/game/bridge/BridgeTestSupport.h"

namespace {

using bridgetest::BridgeTest;
using desktop::DesktopHost;
using desktop::HostSettings;

class DesktopHostTest : public BridgeTest {
protected:
    // The host is a single shared instance, so the returned pointer is dead after
    // destroyInstance().
    DesktopHost* install(HostSettings settings = {}) {
        DesktopHost* host = DesktopHost::getInstance();
        host->install(settings);
        return host;
    }
};

TEST_F(DesktopHostTest, TheStoreIsListedAndPurchasesAnsweredAFewFramesLater) {
    HostSettings settings;
    settings.replyFrames = 4;
    DesktopHost* host = install(settings);
    auto* scene = stage();
    storetest::StoreFrame* popup = scene->openShop();
    // The list is empty, so opening the store has already sent its request.
    EXPECT_EQ(host->pendingReplies(), 1u);
    frames(3);
    EXPECT_TRUE(listProduct.empty()) << "a host answers later, not within the request";
    // With a wait of 4, three frames are too few and five are enough.
    frames(2);
    ASSERT_EQ(listProduct.size(), 3u);
    EXPECT_EQ(listProduct[0]->id, "com.lumivale.pebblequest.hammer");
    EXPECT_EQ(listProduct[2]->name, "5 Lives");
    ASSERT_NE(productMenu(popup), nullptr);

    tap(productMenu(popup)->getChildByTag(ShopStore::TAG_MOVE));
    frames(6);
    EXPECT_EQ(scene->moves, 5);
    EXPECT_EQ(host->sentActions(), (std::vector<std::string>{R"({"name":"loading_shop"})",
                                                             R"({"name":"buy_item","id":"com.lumivale.pebblequest.move"})"}));
}

// The last case has the host set to succeed but asks for a product it does not sell: the scene
// gets an answer (received is 1) and still no hammers.
TEST_F(DesktopHostTest, PurchaseReplyFailAndNoneAndProductsNotOnSale) {
    struct Case {
        desktop::PurchaseReply reply;
        const char* id;
        int credited;
        bool answered;
    } cases[] = {
        {desktop::PurchaseReply::Success, "com.lumivale.pebblequest.hammer", 5, true},
        {desktop::PurchaseReply::Fail, "com.lumivale.pebblequest.hammer", 0, true},
        {desktop::PurchaseReply::None, "com.lumivale.pebblequest.hammer", 0, false},
        {desktop::PurchaseReply::Success, "com.lumivale.pebblequest.gold", 0, true},
    };
    for (const Case& c : cases) {
        DesktopHost* host = install();
        host->setPurchaseReply(c.reply);
        auto* scene = stage();
        // No store is open here, so the answer has to reach the scene without a popup.
        bridge::buyItem(c.id);
        frames(10);
        EXPECT_EQ(scene->hammers, c.credited) << c.id;
        EXPECT_EQ(scene->received, c.answered ? 1 : 0) << c.id;
        // Each case gets a new host and, through stage(), a new scene, so the pending replies and
        // counters of one case cannot count in the next.
        DesktopHost::destroyInstance();
    }
}

TEST_F(DesktopHostTest, LogInAnswersWithTheProfileOrNotAtAll) {
    DesktopHost* host = install();
    stage(true);
    bridge::loginFB();
    // Longer than the log-in wait, so an empty id means a refusal and not an answer still to come.
    frames(60);
    EXPECT_TRUE(facebookID.empty());
    EXPECT_TRUE(logged("log-in failed: no profile configured"));

    host->setProfile("3003", "Ana", "");
    bridge::loginFB();
    // The answer falls after frame 44 and by frame 46, about 1.5 seconds at 30 frames per second.
    frames(44);
    EXPECT_TRUE(facebookID.empty()) << "a log-in takes longer than the home screen's fade";
    frames(2);
    EXPECT_EQ(facebookID, "3003");
    EXPECT_EQ(name, "Ana");
    EXPECT_EQ(accessToken.rfind("desktop-", 0), 0u);
    // With no token configured the host makes one up: the 8 characters of "desktop-" and 32 more.
    // A configured token is passed on unchanged, as the last part checks.
    EXPECT_EQ(accessToken.size(), 40u);
    for (const auto& line : logLines) EXPECT_EQ(line.find(accessToken), std::string::npos) << line;

    host->setProfile("3003", "Ana", "EAAB-configured");
    bridge::loginFB();
    frames(50);
    EXPECT_EQ(accessToken, "EAAB-configured");
}

TEST_F(DesktopHostTest, SocialRequestsAreLoggedWithIdsOnly) {
    install();
    stage();
    // Set so that a log line that included the token would be caught by the search for "EAAB"
    // below.
    accessToken = "EAAB-never-logged";
    bridge::sendLife({"1001", "10\"02\n"});
    bridge::requestFriend();
    bridge::loadAdv();
    frames(5);
    // The quote is kept, but the newline in the second id is printed as "?", so an id cannot break
    // the entry into two lines.
    EXPECT_TRUE(logged("desktop host: send_life to 1001, 10\"02?"));
    EXPECT_TRUE(logged("desktop host: request_friend"));
    EXPECT_TRUE(logged("desktop host: load_adv"));
    EXPECT_FALSE(logged("EAAB"));
}

TEST_F(DesktopHostTest, SettingsFileOverridesDefaultsAndABadOneIsRefused) {
    HostSettings s;
    // A missing file counts as success and gives the defaults: three products and no profile.
    EXPECT_TRUE(desktop::loadHostSettings(dir + "missing.json", s));
    EXPECT_EQ(s.products.size(), 3u);
    EXPECT_FALSE(s.profile.has_value());

    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(dir + "good.json") << R"({"products":[{"id":"com.lumivale.pebblequest.hammer","name":"Hammers","price":"1 €"}],
        "purchase":"fail","profile":{"id":"42","name":"Bo"},"reply_frames":2,"login_reply_frames":7})";
    ASSERT_TRUE(desktop::loadHostSettings(dir + "good.json", s));
    ASSERT_EQ(s.products.size(), 1u);
    EXPECT_EQ(s.products[0].price, "1 €");
    EXPECT_EQ(s.purchase, desktop::PurchaseReply::Fail);
    ASSERT_TRUE(s.profile.has_value());
    EXPECT_EQ(s.profile->id, "42");
    EXPECT_TRUE(s.profile->accessToken.empty());
    EXPECT_EQ(s.replyFrames, 2);
    EXPECT_EQ(s.loginReplyFrames, 7);

    // In order: cut-off JSON, a list at the top level, an unknown purchase word, a product with
    // only a name, a wait of zero frames and a profile without an id.
    for (const char* bad : {"{", "[]", R"({"purchase":"maybe"})", R"({"products":[{"name":"x"}]})",
                            R"({"reply_frames":0})", R"({"profile":{"name":"x"}})"}) {
        std::ofstream(dir + "bad.json") << bad;
        logLines.clear();
        EXPECT_FALSE(desktop::loadHostSettings(dir + "bad.json", s)) << bad;
        // A refused file leaves the defaults, not the values loaded before it: s held one product
        // and Fail from good.json, and now has three and Success.
        EXPECT_EQ(s.products.size(), 3u);
        EXPECT_EQ(s.purchase, desktop::PurchaseReply::Success);
        EXPECT_EQ(logLines.size(), 1u);
    }
    std::ofstream(dir + "fail.json") << R"({"purchase":"fail"})";
    DesktopHost* host = desktop::installDesktopHost(dir + "fail.json");
    EXPECT_EQ(host->settings().purchase, desktop::PurchaseReply::Fail);

    desktop::PurchaseReply r;
    EXPECT_TRUE(desktop::parsePurchaseReply("none", r));
    EXPECT_EQ(r, desktop::PurchaseReply::None);
    EXPECT_FALSE(desktop::parsePurchaseReply("yes", r));
}

}  // namespace
