#include "engine/bridge/NativeBridge.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

using engine::NativeBridge;

namespace {

struct Layer : engine::Ref {};

class NativeBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        NativeBridge::destroyInstance();
        bridge = NativeBridge::getInstance();
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        NativeBridge::destroyInstance();
    }

    // A handler that notes which scene got which body.
    NativeBridge::Handler note(const std::string& who) {
        return [this, who](const std::string& body) { received.push_back(who + " " + body); };
    }

    NativeBridge* bridge = nullptr;
    std::vector<std::string> received;
    std::vector<std::string> logLines;
    int owner = 0;  // identity for records whose target is not a Ref
};

TEST_F(NativeBridgeTest, OnlyTheFirstRegisteredMatchRunsAndOnlyAtTheNextDispatch) {
    // Group names play no part: "Z" sorts last but registered first.
    bridge->addCallback("ZScene", "Other", note("other"), &owner);
    bridge->addCallback("ZScene", "ReceiveSelector", note("first"), &owner);
    bridge->addCallback("AScene", "ReceiveSelector", note("second"), &owner);

    bridge->deliver("ReceiveSelector", R"({"action":"buy_fail"})");
    EXPECT_TRUE(received.empty()) << "delivery must not run handlers";
    bridge->dispatchPending();
    EXPECT_EQ(received, (std::vector<std::string>{R"(first {"action":"buy_fail"})"}));
    bridge->dispatchPending();
    EXPECT_EQ(received.size(), 1u) << "a message is dispatched once";
}

TEST_F(NativeBridgeTest, SceneChangeBetweenDeliveryAndDispatchLosesTheMessage) {
    bridge->addCallback("GameScene", "ReceiveSelector", note("game"), &owner);
    bridge->deliver("ReceiveSelector", R"({"action":"buy_item","id":"x"})");
    bridge->removeGroup("GameScene");
    bridge->addCallback("MapScene", "ReceiveSelector", note("map"), &owner);
    bridge->dispatchPending();
    EXPECT_TRUE(received.empty()) << "the message was meant for the scene that left";
    EXPECT_EQ(logLines.size(), 1u);

    bridge->deliver("ReceiveSelector", R"({"action":"buy_fail"})");
    bridge->dispatchPending();
    EXPECT_EQ(received, (std::vector<std::string>{R"(map {"action":"buy_fail"})"}));
}

TEST_F(NativeBridgeTest, MessageWithoutAReceiverIsDropped) {
    bridge->deliver("ReceiveSelector", R"({"action":"buy_fail"})");
    bridge->addCallback("MapScene", "ReceiveSelector", note("map"), &owner);
    bridge->dispatchPending();
    EXPECT_TRUE(received.empty());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("ReceiveSelector"), std::string::npos);
}

TEST_F(NativeBridgeTest, HandlerMayRemoveGroupsAndDeliverDuringDispatch) {
    int calls = 0;
    bridge->addCallback("GameScene", "ReceiveSelector",
                        [&](const std::string&) {
                            ++calls;
                            // Leaving the screen from inside the handler: its own record
                            // (and the closure running now) go away.
                            bridge->removeGroup("GameScene");
                            bridge->addCallback("MapScene", "ReceiveSelector", note("map"), &owner);
                            bridge->deliver("ReceiveSelector", R"({"action":"later"})");
                        },
                        &owner);
    bridge->deliver("ReceiveSelector", R"({"action":"one"})");
    bridge->deliver("ReceiveSelector", R"({"action":"two"})");
    bridge->dispatchPending();
    EXPECT_EQ(calls, 1) << "the second message was bound to the removed record";
    EXPECT_TRUE(received.empty()) << "a message delivered during dispatch waits for the next frame";
    EXPECT_EQ(bridge->getCallbackCount(), 1u);

    bridge->dispatchPending();
    EXPECT_EQ(received, (std::vector<std::string>{R"(map {"action":"later"})"}));
}

TEST_F(NativeBridgeTest, FreedTargetIsNeverCalled) {
    Layer* layer = new Layer();
    bool called = false;
    bridge->addCallback("GameScene", "ReceiveSelector", [&](const std::string&) { called = true; }, layer);
    bridge->deliver("ReceiveSelector", R"({"action":"buy_fail"})");
    layer->release();  // gone without leaving its group
    bridge->dispatchPending();
    EXPECT_FALSE(called);
    EXPECT_EQ(bridge->getCallbackCount(), 0u);
}

TEST_F(NativeBridgeTest, IncomingScalarsArriveAsText) {
    bridge->addCallback("MapScene", "ReceiveSelector", note(""), &owner);
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {R"({"action":"loading_shop","products":[{"name":"Hammer","id":"h","price":99}]})",
         R"({"action":"loading_shop","products":[{"name":"Hammer","id":"h","price":"99"}]})"},
        {R"({"action":"x","real":1.50,"yes":true,"no":false})", R"({"action":"x","real":"1.50","yes":"true","no":"false"})"},
        {R"( { "action" : "login_facebook" , "name" : "Zoë" } )", R"({"action":"login_facebook","name":"Zoë"})"},
        {"not json", ""},
        {"[1,2]", ""},
    };
    for (const Case& c : cases) {
        received.clear();
        bridge->deliver("ReceiveSelector", c.in);
        bridge->dispatchPending();
        ASSERT_EQ(received.size(), 1u) << c.in;
        EXPECT_EQ(received[0], std::string(" ") + c.out) << c.in;
    }
}

TEST_F(NativeBridgeTest, BodiesNestedBeyondTheJsonLimitAreRefusedWithoutCrashing) {
    bridge->addCallback("MapScene", "ReceiveSelector", note(""), &owner);
    for (size_t depth : {100000u, 1000000u}) {
        std::string deep = "{\"action\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
        received.clear();
        bridge->deliver("ReceiveSelector", deep);
        bridge->dispatchPending();
        EXPECT_EQ(received, (std::vector<std::string>{" "})) << depth << ": arrives as no body";
        logLines.clear();
        EXPECT_FALSE(bridge->send("ReceiveSelector", deep)) << depth;
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find("nested deeper than 64 levels"), std::string::npos) << logLines[0];
    }
    EXPECT_TRUE(bridge->getSentMessages().empty());
}

TEST_F(NativeBridgeTest, MessagesFromAnotherThreadAllArriveInOrder) {
    std::vector<std::string> bodies;
    bridge->addCallback("MapScene", "ReceiveSelector", [&](const std::string& b) { bodies.push_back(b); }, &owner);
    std::thread host([this] {
        for (int i = 0; i < 200; ++i) bridge->deliver("ReceiveSelector", "{\"n\":\"" + std::to_string(i) + "\"}");
    });
    // Dispatch while the host thread is still delivering, as frames would.
    for (int frame = 0; bodies.size() < 200 && frame < 1000000; ++frame) bridge->dispatchPending();
    host.join();
    bridge->dispatchPending();
    ASSERT_EQ(bodies.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(bodies[i], "{\"n\":\"" + std::to_string(i) + "\"}");
}

TEST_F(NativeBridgeTest, AMessageDeliveredByAHandlerArrivesWithTheNextFrame) {
    std::vector<std::string> bodies;
    bridge->addCallback("MapScene", "ReceiveSelector", [&](const std::string& b) {
        bodies.push_back(b);
        if (bodies.size() == 1) bridge->deliver("ReceiveSelector", R"({"n":"second"})");
    }, &owner);
    bridge->dispatchPending();
    EXPECT_TRUE(bodies.empty()) << "nothing delivered yet";
    bridge->deliver("ReceiveSelector", R"({"n":"first"})");
    bridge->dispatchPending();
    EXPECT_EQ(bodies, (std::vector<std::string>{R"({"n":"first"})"}));
    bridge->dispatchPending();
    EXPECT_EQ(bodies, (std::vector<std::string>{R"({"n":"first"})", R"({"n":"second"})"}));
    bridge->dispatchPending();
    EXPECT_EQ(bodies.size(), 2u);
}

TEST_F(NativeBridgeTest, SendHandsOverCompactEscapedJsonOrRefuses) {
    // The game's request text travels as a JSON string inside the body.
    const std::string body = R"({ "action" : "{\"name\":\"send_life\",\"ids\":[\"1001\",\"1002\"]}" })";
    EXPECT_TRUE(bridge->send("ReceiveSelector", body));
    EXPECT_TRUE(bridge->send("ReceiveSelector", R"({"action":"Zoë"})"));
    EXPECT_FALSE(bridge->send("", R"({"action":"x"})"));
    EXPECT_FALSE(bridge->send("ReceiveSelector", R"({"action":)"));
    EXPECT_FALSE(bridge->send("ReceiveSelector", R"("just a string")"));

    ASSERT_EQ(bridge->getSentMessages().size(), 2u);
    EXPECT_EQ(bridge->getSentMessages()[0].method, "ReceiveSelector");
    EXPECT_EQ(bridge->getSentMessages()[0].body, R"({"action":"{\"name\":\"send_life\",\"ids\":[\"1001\",\"1002\"]}"})");
    EXPECT_EQ(bridge->getSentMessages()[1].body, R"({"action":"Zo\u00EB"})");
    EXPECT_EQ(logLines.size(), 3u);

    std::vector<std::string> host;
    bridge->setOutgoingHandler([&](const std::string& m, const std::string& b) { host.push_back(m + b); });
    bridge->clearSentMessages();
    bridge->send("ReceiveSelector", R"({"action":"{\"name\":\"load_adv\"}"})");
    EXPECT_EQ(host, (std::vector<std::string>{R"(ReceiveSelector{"action":"{\"name\":\"load_adv\"}"})"}));
    EXPECT_TRUE(bridge->getSentMessages().empty());
}

}  // namespace
