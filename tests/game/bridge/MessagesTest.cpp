/*
 * Pins the exact texts the game sends to its host and the limits on what it accepts back. A
 * request is built as a compact JSON text, then wrapped as a string in an outer envelope that
 * names the receiving method. Decoding goes the other way, from an envelope to the method name and
 * the text of its parameters, or to a reason for refusing it. The text builders and the decoder
 * are plain functions tested alone; sending needs the bridge and its outgoing handler.
 */
#include <rapidjson/document.h>

#include "game/bridge/BoundedJson.h"
#include "game/bridge/BridgeMessages.h"
#include "tests/game/bridge/BridgeTestSupport.h"

namespace {

using bridgetest::BridgeTest;

TEST(OutgoingTexts, AreTheFixedCompactTextsWithValuesEscaped) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {bridge::loginFacebookText(), R"({"name":"login_facebook"})"},
        {bridge::requestFriendText(), R"({"name":"request_friend"})"},
        {bridge::loadAdvText(), R"({"name":"load_adv"})"},
        {bridge::loadingShopText(), R"({"name":"loading_shop"})"},
        {bridge::sendLifeText({"1001"}), R"({"name":"send_life","ids":["1001"]})"},
        {bridge::sendLifeText({"1001", "1002"}), R"({"name":"send_life","ids":["1001","1002"]})"},
        {bridge::sendLifeText({}), R"({"name":"send_life","ids":[]})"},
        {bridge::sendLifeText({"10\"01"}), R"({"name":"send_life","ids":["10\"01"]})"},
        {bridge::buyItemText("com.lumivale.pebblequest.move"), R"({"name":"buy_item","id":"com.lumivale.pebblequest.move"})"},
        {bridge::buyItemText("a\\\",\"x\":\"y"), R"({"name":"buy_item","id":"a\\\",\"x\":\"y"})"},
        {bridge::buyItemText("tab\there\x01"), R"({"name":"buy_item","id":"tab\u0009here\u0001"})"},
        {bridge::buyItemText("Zo\xC3\xAB bad\xFF"), "{\"name\":\"buy_item\",\"id\":\"Zo\xC3\xAB bad\xEF\xBF\xBD\"}"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(OutgoingTexts, AnIdThatLooksLikeJsonStaysOneStringMember) {
    // Before escaping, these ids added members or items to what the host parses.
    const std::vector<std::string> ids = {"1\",\"2", "x\"]}", "back\\", "\"", "{\"name\":\"buy_item\"}"};
    for (const std::string& id : ids) {
        rapidjson::Document d;
        // The second id "7" shows whether the first one stayed whole. Without escaping, the id
        // 1","2 would make three items of the two.
        std::string text = bridge::sendLifeText({id, "7"});
        d.Parse(text.c_str());
        ASSERT_FALSE(d.HasParseError()) << text;
        ASSERT_EQ(d.MemberCount(), 2u) << text;
        ASSERT_EQ(d["ids"].Size(), 2u) << text;
        EXPECT_EQ(d["ids"][0].GetString(), id);
        EXPECT_STREQ(d["ids"][1].GetString(), "7");

        text = bridge::buyItemText(id);
        // Parsing again replaces the contents of d, so no value from the first text may be used
        // past this point.
        d.Parse(text.c_str());
        ASSERT_FALSE(d.HasParseError()) << text;
        EXPECT_EQ(d.MemberCount(), 2u) << text;
        EXPECT_STREQ(d["name"].GetString(), "buy_item");
        EXPECT_EQ(d["id"].GetString(), id);
    }
}

TEST_F(BridgeTest, TheEnvelopeCarriesTheRequestAsOneStringMember) {
    std::vector<std::string> envelopes;
    // Each body is wrapped as it is sent, so the envelopes stand in the order of the calls.
    engine::NativeBridge::getInstance()->setOutgoingHandler(
        [&](const std::string& method, const std::string& body) { envelopes.push_back(bridge::encodeEnvelope(method, body)); });
    ASSERT_TRUE(bridge::sendLife({"1001", "10\"02"}));
    ASSERT_TRUE(bridge::loginFB());
    ASSERT_EQ(envelopes.size(), 2u);
    // The request is escaped a second time when it becomes a string. The id 10"02 is 10\"02 in the
    // request and 10\\\"02 in the envelope.
    EXPECT_EQ(envelopes[0],
              R"({"calling_method_name":"ReceiveSelector","calling_method_params":)"
              R"({"action":"{\"name\":\"send_life\",\"ids\":[\"1001\",\"10\\\"02\"]}"}})");
    for (const std::string& e : envelopes) {
        rapidjson::Document d;
        d.Parse(e.c_str());
        ASSERT_TRUE(d.IsObject());
        EXPECT_EQ(d.MemberCount(), 2u);
        EXPECT_STREQ(d["calling_method_name"].GetString(), "ReceiveSelector");
        const auto& params = d["calling_method_params"];
        ASSERT_TRUE(params.IsObject());
        EXPECT_EQ(params.MemberCount(), 1u);
        EXPECT_TRUE(params["action"].IsString()) << "the request must travel as text, not as a nested object";
    }
}

TEST(Envelope, DecodingRefusesWhatIsNotAnEnvelope) {
    // Each text is meant to fail for one reason. The 5000 nested lists make a text of about 10,000
    // characters, short enough to be refused for depth and not size, while the text with 100,000
    // letters is nearly flat and fails on size alone.
    struct Case {
        std::string text;
        const char* why;
    } cases[] = {
        {"", "document is empty"},
        {"not json", "Invalid value"},
        {"[1,2]", "not a JSON object"},
        {R"({"calling_method_params":{}})", "calling_method_name"},
        {R"({"calling_method_name":7,"calling_method_params":{}})", "calling_method_name"},
        {R"({"calling_method_name":"","calling_method_params":{}})", "calling_method_name"},
        {R"({"calling_method_name":"ReceiveSelector"})", "calling_method_params"},
        {R"({"calling_method_name":"ReceiveSelector","calling_method_params":"{}"})", "calling_method_params"},
        {R"({"calling_method_name":"ReceiveSelector","calling_method_params":)" + std::string(5000, '[') +
             std::string(5000, ']') + "}",
         "nested deeper"},
        {R"({"calling_method_name":"R","calling_method_params":{"a":")" + std::string(100000, 'x') + "\"}}",
         "too large"},
        {"{\"calling_method_name\":\"R\xFF\",\"calling_method_params\":{}}", "Invalid encoding"},
    };
    for (const Case& c : cases) {
        std::string method, params, why;
        // Only the first 80 characters are printed, so a failing long case does not flood the
        // output.
        EXPECT_FALSE(bridge::decodeEnvelope(c.text, method, params, why)) << c.text.substr(0, 80);
        // Only a part of the reason is matched, so the words around it can change without breaking
        // the test.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    std::string method, params, why;
    ASSERT_TRUE(bridge::decodeEnvelope(
        R"({ "calling_method_name" : "ReceiveSelector", "calling_method_params" : { "action" : "buy_fail" } })", method,
        params, why));
    EXPECT_EQ(method, "ReceiveSelector");
    // The parameters come back written out again in compact form, so the spaces of the input are
    // gone.
    EXPECT_EQ(params, R"({"action":"buy_fail"})");
}

TEST(BoundedJson, SixteenLevelsAreReadAndSeventeenRefused) {
    rapidjson::Document d;
    std::string why;
    // The outermost list counts as level 1, so 16 opening brackets are exactly at the limit.
    EXPECT_TRUE(bridge::parseBounded(std::string(16, '[') + std::string(16, ']'), d, why));
    EXPECT_FALSE(bridge::parseBounded(std::string(17, '[') + std::string(17, ']'), d, why));
    EXPECT_NE(why.find("nested deeper than 16 levels"), std::string::npos) << why;
    // A refusal leaves the document null, so a caller cannot go on with half-read values. The same
    // document can be parsed into again, as the next check does.
    EXPECT_TRUE(d.IsNull());
    EXPECT_TRUE(bridge::parseBounded(R"(["[[[[[[[[[[[[[[[[[[[["])", d, why)) << "brackets in strings do not count";
}

}  // namespace
