/*
 * Turns a message body from the host into a typed IncomingMessage, or logs why it was dropped.
 * readIncoming parses within the bounds of parseBounded, reads the action, then checks the fields
 * which that action needs; readProducts does this for the shop list. Fields go straight into the
 * result as they are read, so callers may use it only after a true return.
 */
#include "game/bridge/IncomingMessage.h"

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "game/bridge/BoundedJson.h"

namespace bridge {

namespace {

// Enough of a stranger's action name to recognise it in the log, and nothing that could
// break the line.
std::string printable(const std::string& text) {
    std::string out;
    for (char ch : text) {
        // Checked before each append: a 40-character name is kept whole, while a 41st character is
        // replaced by the dots, giving at most 43 characters.
        if (out.size() >= 40) {
            out += "...";
            break;
        }
        out += (ch >= 0x20 && ch < 0x7F) ? ch : '?';
    }
    return out;
}

// Needs an object, since FindMember requires one; both callers test IsObject first. An empty
// string counts as present.
bool stringMember(const rapidjson::Value& object, const char* member, std::string& out) {
    auto it = object.FindMember(member);
    if (it == object.MemberEnd() || !it->value.IsString()) return false;
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

bool readProducts(const rapidjson::Value& body, std::vector<IncomingMessage::Product>& out, std::string& why) {
    auto it = body.FindMember("products");
    if (it == body.MemberEnd() || !it->value.IsArray()) {
        why = "\"products\" is not a list";
        return false;
    }
    // Tested before any product is copied, so an overlong list costs no further allocation. A list
    // of exactly kMaxProducts passes.
    if (it->value.Size() > kMaxProducts) {
        why = "\"products\" lists " + std::to_string(it->value.Size()) + " products";
        return false;
    }
    for (const auto& element : it->value.GetArray()) {
        IncomingMessage::Product p;
        // One bad product refuses the whole list, though those read before it stay in the output.
        if (!element.IsObject() || !stringMember(element, "name", p.name) || !stringMember(element, "id", p.id) ||
            !stringMember(element, "price", p.price)) {
            why = "a product lacks a text \"name\", \"id\" or \"price\"";
            return false;
        }
        out.push_back(std::move(p));
    }
    return true;
}

}  // namespace

bool readIncoming(const std::string& body, const char* receiver, IncomingMessage& out) {
    out = IncomingMessage{};
    rapidjson::Document doc;
    std::string why;
    // Returns false so that each check can log and leave in a single return statement.
    auto drop = [&](const std::string& reason) {
        engine::log("%s: incoming message dropped: %s", receiver, reason.c_str());
        return false;
    };
    if (!parseBounded(body, doc, why)) return drop(body.empty() ? "no body" : why);
    if (!doc.IsObject()) return drop("body is not an object");
    if (!stringMember(doc, "action", out.action)) return drop("no text \"action\"");
    // Refers to out.action itself, so that field must not be changed while the branches below
    // still compare against it.
    const std::string& a = out.action;
    if (a == "login_facebook") {
        out.kind = IncomingMessage::Kind::LoginFacebook;
        // The id must also be non-empty, while an empty accessToken or name is accepted.
        if (!stringMember(doc, "id", out.id) || out.id.empty() || !stringMember(doc, "accessToken", out.accessToken) ||
            !stringMember(doc, "name", out.name))
            return drop("\"login_facebook\" lacks a text \"id\", \"accessToken\" or \"name\"");
    } else if (a == "buy_item") {
        out.kind = IncomingMessage::Kind::BuyItem;
        if (!stringMember(doc, "id", out.id)) return drop("\"buy_item\" lacks a text \"id\"");
    } else if (a == "buy_fail") {
        out.kind = IncomingMessage::Kind::BuyFail;
    } else if (a == "loading_shop") {
        out.kind = IncomingMessage::Kind::LoadingShop;
        if (!readProducts(doc, out.products, why)) return drop("\"loading_shop\": " + why);
    } else {
        return drop("unknown action \"" + printable(a) + "\"");
    }
    return true;
}

}  // namespace bridge
