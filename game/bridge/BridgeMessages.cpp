/*
 * Builds the request texts for the host, wraps them as action bodies and sends them through the
 * engine's bridge, and packs and unpacks the envelope around a method name and body. Outgoing
 * calls run from a text builder through sendAction and actionBody to NativeBridge::send. Incoming
 * text goes through deliverEnvelope, which decodes it and passes on the method and parameters if
 * every check succeeds.
 */
#include "game/bridge/BridgeMessages.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/bridge/NativeBridge.h"
#include "engine/base/Log.h"
#include "game/bridge/BoundedJson.h"

namespace bridge {

std::string loginFacebookText() { return "{\"name\":\"login_facebook\"}"; }
std::string requestFriendText() { return "{\"name\":\"request_friend\"}"; }
std::string loadAdvText() { return "{\"name\":\"load_adv\"}"; }
std::string loadingShopText() { return "{\"name\":\"loading_shop\"}"; }

// Ids a and b give "ids":["a","b"]; an empty list gives "ids":[], which is still sent as a valid
// request.
std::string sendLifeText(const std::vector<std::string>& ids) {
    std::string list;
    for (size_t i = 0; i < ids.size(); ++i) {
        list += '"';
        list += jsonStringContent(ids[i]);
        list += '"';
        if (i + 1 < ids.size()) list += ',';
    }
    return "{\"name\":\"send_life\",\"ids\":[" + list + "]}";
}

std::string buyItemText(const std::string& productId) {
    return "{\"name\":\"buy_item\",\"id\":\"" + jsonStringContent(productId) + "\"}";
}

// The text goes in as a string, not as a nested object, so the writer escapes its quotes once
// more: {"action":"{\"name\":\"load_adv\"}"}. The receiver has to parse twice, and an id escaped
// by the builders comes through both layers intact.
std::string actionBody(const std::string& text) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    writer.StartObject();
    writer.Key("action");
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    writer.EndObject();
    return std::string(out.GetString(), out.GetSize());
}

bool sendAction(const std::string& text) {
    return engine::NativeBridge::getInstance()->send(kMethodName, actionBody(text));
}

bool loginFB() { return sendAction(loginFacebookText()); }
bool requestFriend() { return sendAction(requestFriendText()); }
bool sendLife(const std::vector<std::string>& ids) { return sendAction(sendLifeText(ids)); }
bool loadAdv() { return sendAction(loadAdvText()); }
bool loadingShop() { return sendAction(loadingShopText()); }
bool buyItem(const std::string& productId) { return sendAction(buyItemText(productId)); }

// The method is escaped but the body is pasted in as it stands, so the caller must pass complete,
// valid JSON; an empty body would leave the envelope malformed.
std::string encodeEnvelope(const std::string& method, const std::string& body) {
    return "{\"calling_method_name\":\"" + jsonStringContent(method) + "\",\"calling_method_params\":" + body + "}";
}

bool decodeEnvelope(const std::string& text, std::string& method, std::string& params, std::string& why) {
    rapidjson::Document doc;
    // The envelope's own object takes one of the 16 nesting levels, which leaves 15 for the
    // parameters, counting their outer object.
    if (!parseBounded(text, doc, why)) return false;
    if (!doc.IsObject()) {
        why = "not a JSON object";
        return false;
    }
    auto name = doc.FindMember("calling_method_name");
    if (name == doc.MemberEnd() || !name->value.IsString() || name->value.GetStringLength() == 0) {
        why = "no \"calling_method_name\" text";
        return false;
    }
    auto body = doc.FindMember("calling_method_params");
    if (body == doc.MemberEnd() || !body->value.IsObject()) {
        why = "no \"calling_method_params\" object";
        return false;
    }
    // Both outputs are written after the last check, so a refused envelope leaves the caller's
    // method and params untouched.
    method.assign(name->value.GetString(), name->value.GetStringLength());
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    body->value.Accept(writer);
    params.assign(out.GetString(), out.GetSize());
    return true;
}

}  // namespace bridge

namespace bridge {
bool deliverEnvelope(const std::string& envelope) {
    std::string method, params, why;
    if (!decodeEnvelope(envelope, method, params, why)) {
        engine::log("bridge: incoming envelope dropped: %s", why.c_str());
        return false;
    }
    engine::NativeBridge::getInstance()->deliver(method, params);
    return true;
}
}  // namespace bridge
