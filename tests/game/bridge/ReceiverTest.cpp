/*
 * Sends host messages to a level or map scene and checks what they change: the identity globals,
 * the stored item counts, the product list and the scene's counters. A test stages a scene,
 * delivers a body and runs a frame, because the handler is called from the frame loop and not from
 * deliver(). Tests of whole envelopes use deliverEnvelope() instead, whose result tells whether
 * the text was accepted. Malformed bodies must change nothing and leave one line in the log.
 */
#include "engine/io/UserDefault.h"
#include "game/app/StoredKeys.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/SceneReceivers.h"
#include "tests/game/bridge/BridgeTestSupport.h"

namespace {

using bridgetest::BridgeTest;

class ReceiverTest : public BridgeTest {};

// The token contains the word "secret", so one search of the log finds a leak. The name has a
// letter outside ASCII to show that UTF-8 survives both the message and the store.
const char* kLogin = R"({"action":"login_facebook","id":"2002","accessToken":"EAAB-secret-token","name":"Zoë"})";

TEST_F(ReceiverTest, LogInSetsAndStoresTheIdentityAndKeepsTheTokenOffDiskAndLog) {
    auto* scene = stage();
    gameID = "g-17";
    // Another user is logged in beforehand. On the map this would clear gameID, so the check below
    // tells the two scenes apart.
    facebookID = "1001";
    deliver(kLogin);
    frames(1);
    EXPECT_EQ(facebookID, "2002");
    EXPECT_EQ(accessToken, "EAAB-secret-token");
    EXPECT_EQ(name, "Zoë");
    EXPECT_EQ(gameID, "g-17") << "the level scene never clears the game-server id";
    auto* store = engine::UserDefault::getInstance();
    EXPECT_EQ(store->getStringForKey(keys::USER_FACEBOOK), "2002");
    EXPECT_EQ(store->getStringForKey(keys::NAME), "Zoë");
    EXPECT_EQ(scene->logIns, 1);
    // Only the map scene asks for the posted score to be checked after a log-in.
    EXPECT_EQ(scene->scoreChecks, 0);
    EXPECT_FALSE(logged("secret"));
}

TEST_F(ReceiverTest, OnTheMapAnotherUserClearsTheGameIdAndTheSameUserKeepsIt) {
    struct Case {
        // The game id is cleared only when somebody else was logged in: 1001 before 2002 clears
        // it, while the same user or an empty id keeps it.
        std::string before, expectGameID;
    } cases[] = {{"2002", "g-17"}, {"1001", ""}, {"", "g-17"}};
    for (const Case& c : cases) {
        auto* scene = stage(true);
        // Set again in each round, since the log-in before it has left 2002 here.
        facebookID = c.before;
        gameID = "g-17";
        deliver(kLogin);
        frames(1);
        EXPECT_EQ(gameID, c.expectGameID) << "logged in before as '" << c.before << "'";
        EXPECT_EQ(facebookID, "2002");
        EXPECT_EQ(scene->logIns, 1);
        EXPECT_EQ(scene->scoreChecks, 1);
    }
}

TEST_F(ReceiverTest, PurchasesCreditOnceEachWithOrWithoutAStore) {
    // Level scene: through its item bar and lives; map: hammers and moves in the store only,
    // from a never-stored count of 1.
    auto* level = stage();
    for (const char* id : {"hammer", "move", "life", "unknown"})
        deliver(std::string(R"({"action":"buy_item","id":"com.lumivale.pebblequest.)") + id + "\"}");
    frames(5);
    EXPECT_EQ(level->hammers, 5);
    EXPECT_EQ(level->moves, 5);
    EXPECT_EQ(level->lives, 5);
    // The unknown product is received like the others but credits nothing, so four messages give
    // three credits of 5.
    EXPECT_EQ(level->received, 4);
    EXPECT_TRUE(logged("not sold here"));

    auto* map = stage(true);
    auto* store = engine::UserDefault::getInstance();
    deliver(R"({"action":"buy_item","id":"com.lumivale.pebblequest.hammer"})");
    frames(3);
    // 1 + 5 = 6. The level's hammer purchase above went through the scene's hook alone; had it
    // been stored too, the count would be higher.
    EXPECT_EQ(store->getIntegerForKey(keys::ITEM_HAMMER), 6);
    store->setIntegerForKey(keys::ITEM_ADD_MOVE, 3);
    deliver(R"({"action":"buy_item","id":"com.lumivale.pebblequest.move"})");
    deliver(R"({"action":"buy_item","id":"com.lumivale.pebblequest.life"})");
    frames(3);
    EXPECT_EQ(store->getIntegerForKey(keys::ITEM_HAMMER), 6);
    EXPECT_EQ(store->getIntegerForKey(keys::ITEM_ADD_MOVE), 8);
    // On the map, hammers and moves bypass the scene's hooks, while lives still go through theirs.
    EXPECT_EQ(map->hammers + map->moves, 0);
    EXPECT_EQ(map->lives, 5);
}

TEST_F(ReceiverTest, CreditsAreStoredAndStopAtTheTopOfTheRange) {
    auto* store = engine::UserDefault::getInstance();
    // The caller passes the count it holds, here 2, and the sum of 7 is stored and returned.
    // creditStoredItem() below reads the count from the store instead.
    EXPECT_EQ(bridge::creditHeldItem(keys::ITEM_ADD_MOVE, 2, 5), 7);
    EXPECT_EQ(store->getIntegerForKey(keys::ITEM_ADD_MOVE), 7);
    store->setIntegerForKey(keys::ITEM_HAMMER, 2147483646);
    // 2147483646 + 5 does not fit in a 32-bit int, so the count stops at 2147483647 instead of
    // turning negative.
    EXPECT_EQ(bridge::creditStoredItem(keys::ITEM_HAMMER, 5), 2147483647);
}

TEST_F(ReceiverTest, AMessageForASceneThatLeftBeforeItsFrameIsLost) {
    auto* level = stage();
    // Keeps the old scene alive after it is replaced, so its counters can still be read.
    engine::RefPtr<storetest::StoreScene> keep(level);
    // Delivered after this frame's dispatch, while the scene is being replaced in the same frame.
    bool sent = false;
    // The hook runs on every frame, so the flag limits it to one delivery.
    director->addFrameHook([&] {
        if (sent) return;
        sent = true;
        deliver(R"({"action":"buy_item","id":"com.lumivale.pebblequest.hammer"})");
    });
    storetest::StoreScene* next = nullptr;
    director->replaceScene(storetest::StoreScene::scene(&next));
    frames(3);
    EXPECT_TRUE(sent);
    EXPECT_EQ(level->hammers, 0);
    // Both scenes register the same group and method, so matching by name alone would have
    // credited the new scene.
    EXPECT_EQ(next->hammers, 0) << "the message was addressed to the scene that left";
    EXPECT_TRUE(logged("left before dispatch"));
}

TEST_F(ReceiverTest, MalformedBodiesAreDroppedWithOneLineEach) {
    auto* level = stage();
    // The second field is a part of the expected log line. In the case with a newline in the
    // action, the name is logged with "?" in its place, so the entry stays on one line.
    struct Case {
        std::string body;
        const char* why;
    } cases[] = {
        {"", "no body"},
        {"[1]", "no body"},  // the engine passes on only objects
        {R"({"id":"x"})", "no text \"action\""},
        {R"({"action":{"name":"buy_item"}})", "no text \"action\""},
        {R"({"action":["buy_item"]})", "no text \"action\""},
        {R"({"action":"steal_everything"})", "unknown action \"steal_everything\""},
        {"{\"action\":\"bad\\nline\"}", "unknown action \"bad?line\""},
        {R"({"action":"login_facebook","id":"1","name":"n"})", "login_facebook"},
        {R"({"action":"login_facebook","id":"","accessToken":"t","name":"n"})", "login_facebook"},
        {R"({"action":"login_facebook","id":{"a":"1"},"accessToken":"t","name":"n"})", "login_facebook"},
        {R"({"action":"buy_item"})", "buy_item"},
        {R"({"action":"buy_item","id":["com.lumivale.pebblequest.hammer"]})", "buy_item"},
        {R"({"action":"loading_shop"})", "\"products\" is not a list"},
        {R"({"action":"loading_shop","products":{"id":"x"}})", "\"products\" is not a list"},
        {R"({"action":"loading_shop","products":[{"name":"a","id":"b"}]})", "a product lacks"},
        {R"({"action":"loading_shop","products":["x"]})", "a product lacks"},
        {R"({"action":"loading_shop","products":[)" + std::string(20, '[') + std::string(20, ']') + "]}", "nested deeper"},
    };
    for (const Case& c : cases) {
        // Cleared for each body so that the count of one holds for that body alone.
        logLines.clear();
        deliver(c.body);
        frames(1);
        std::vector<std::string> drops;
        for (const auto& l : logLines)
            if (l.find("dropped") != std::string::npos) drops.push_back(l);
        // Stops the test here on a wrong count, since the next line reads drops[0].
        ASSERT_EQ(drops.size(), 1u) << c.body;
        EXPECT_NE(drops[0].find(c.why), std::string::npos) << drops[0];
    }
    // Checked after all the bodies, so a partial effect of any one of them would show. A list with
    // one incomplete product, for example, adds nothing.
    EXPECT_TRUE(listProduct.empty());
    EXPECT_TRUE(facebookID.empty());
    EXPECT_EQ(level->hammers + level->moves + level->lives + level->logIns, 0);
}

TEST_F(ReceiverTest, HugeOrDeepEnvelopesFromTheHostNeverReachAScene) {
    auto* level = stage();
    // Nesting this deep could exhaust the stack of a parser that recurses without a limit.
    std::string deep = R"({"calling_method_name":"ReceiveSelector","calling_method_params":{"action":"buy_fail","x":)" +
                       std::string(200000, '[') + std::string(200000, ']') + "}}";
    std::string huge = R"({"calling_method_name":"ReceiveSelector","calling_method_params":{"action":"buy_fail","x":")" +
                       std::string(2000000, 'a') + "\"}}";
    for (const std::string* e : {&deep, &huge}) {
        logLines.clear();
        EXPECT_FALSE(bridge::deliverEnvelope(*e));
        EXPECT_EQ(logLines.size(), 1u);
    }
    // An ordinary envelope still gets through afterwards, and received being 1 shows that neither
    // refused text was queued.
    EXPECT_TRUE(bridge::deliverEnvelope(
        R"({"calling_method_name":"ReceiveSelector","calling_method_params":{"action":"buy_item","id":"com.lumivale.pebblequest.move"}})"));
    frames(1);
    EXPECT_EQ(level->received, 1);
    EXPECT_EQ(level->moves, 5);
}

TEST_F(ReceiverTest, MangledEnvelopesNeverCrashOrCreditTwice) {
    // Byte flips, cuts and insertions of structure characters over real messages.
    auto* level = stage();
    const std::string seeds[] = {
        R"({"calling_method_name":"ReceiveSelector","calling_method_params":{"action":"buy_item","id":"com.lumivale.pebblequest.move"}})",
        R"({"calling_method_name":"ReceiveSelector","calling_method_params":)" + productsBody() + "}",
        std::string(R"({"calling_method_name":"ReceiveSelector","calling_method_params":)") + kLogin + "}",
    };
    const char structure[] = "{}[]\",:\\0\xff\xc3";
    // The fixed seed gives the same edits on every run, so a failure can be repeated.
    srand48(12);
    int valid = 0;
    for (int i = 0; i < 3000; ++i) {
        // The rounds take turns with a purchase, a product list and a log-in, 1000 of each.
        std::string e = seeds[static_cast<size_t>(i % 3)];
        for (int edits = 1 + static_cast<int>(lrand48() % 4); edits > 0; --edits) {
            // The remainder needs a text that is not empty, which is why one that has been erased
            // completely is refilled at the end of each edit.
            size_t at = static_cast<size_t>(lrand48()) % e.size();
            switch (lrand48() % 3) {
                // Subtracting 1 leaves out the zero byte that ends the literal.
                case 0: e[at] = structure[lrand48() % (sizeof structure - 1)]; break;
                // Removes 0 to 7 bytes; erase() stops at the end of the text when fewer are left.
                case 1: e.erase(at, static_cast<size_t>(lrand48() % 8)); break;
                default: e.insert(at, 1, structure[lrand48() % (sizeof structure - 1)]); break;
            }
            // Not `= "{"`: GCC 12 at -O3 reports a false -Wrestrict for that assignment here.
            if (e.empty()) e.assign(1, '{');
        }
        if (bridge::deliverEnvelope(e)) ++valid;
        frames(1);
    }
    // Makes sure that some edited texts were accepted, as otherwise the limits below would hold
    // without testing anything.
    EXPECT_GT(valid, 0);
    // Not an equality: an edit can change the method name, and such an envelope is accepted
    // without reaching this handler.
    EXPECT_LE(level->received, valid);
    // A purchase credits 5 or nothing, so any other remainder would mean a partial credit.
    EXPECT_EQ(level->moves % 5, 0);
    EXPECT_LE(level->moves, 5 * valid);
    // No accepted message can add more than the three products of the longest seed.
    EXPECT_LE(listProduct.size(), 3u * static_cast<size_t>(valid));
}

TEST_F(ReceiverTest, TheHomeSceneConsumesMessagesWithoutEffect) {
    bridge::receiveInSplashScene(R"({"action":"buy_item","id":"com.lumivale.pebblequest.hammer"})");
    bridge::receiveInSplashScene("");
    // The handler is called directly, with no scene on stage, and the two calls leave this single
    // line between them.
    EXPECT_EQ(logLines, std::vector<std::string>{"SPlash Screen"});
    // Getting the default of -1 back shows that the count was never written, which a stored 0 or 1
    // would not.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(keys::ITEM_HAMMER, -1), -1);
}

}  // namespace
