// Frame counting rides on the director's frame hooks, which run right after the bridge's
// dispatch: an answer released in frame N reaches its scene in frame N + 1. The hook holds
// the state weakly, so a host destroyed before its director leaves a hook that does nothing.
#include "game/desktop/DesktopHost.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <functional>
#include <utility>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/scene/Director.h"
#include "game/bridge/BoundedJson.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/ProductItem.h"

namespace desktop {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Writes one text member, so an object must be open in w. The explicit length keeps a value with
// an embedded zero byte whole.
void put(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// The callback writes only the members; the braces are added here. The finished object travels as
// text inside the envelope, under the same method name for every reply.
std::string envelopeOf(const std::function<void(Writer&)>& members) {
    rapidjson::StringBuffer out;
    Writer w(out);
    w.StartObject();
    members(w);
    w.EndObject();
    return bridge::encodeEnvelope(bridge::kMethodName, std::string(out.GetString(), out.GetSize()));
}

// Four random numbers of eight hex digits each follow the eight-character prefix, which makes 40
// characters. The buffer's ninth byte is for the terminating zero.
std::string freshToken() {
    std::random_device device;
    std::string token = "desktop-";
    for (int i = 0; i < 4; ++i) {
        char buf[9];
        std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(device()));
        token += buf;
    }
    return token;
}

// Ids come from other players; keep the log line one line.
std::string printableId(const std::string& id) {
    std::string out;
    for (char ch : id) out += (ch >= 0x20 && ch < 0x7F) ? ch : '?';
    return out;
}

}  // namespace

// Kept apart from the host and owned through a shared_ptr, so that the frame hook can hold it
// weakly and notice when the host is gone.
struct DesktopHost::State {
    HostSettings settings;
    struct Reply {
        int framesLeft;
        std::string envelope;
    };
    std::vector<Reply> replies;
    // Every decoded request's action text with its secrets redacted, in order of arrival; it grows
    // until takeSentActions empties it.
    std::vector<std::string> sent;
    bool installed = false;

    // Counts every waiting reply down by one and delivers those that reach zero, in the order they
    // were queued. A reply queued with 3 goes 2, 1, 0 and leaves on the third call.
    void frame() {
        std::vector<std::string> due;
        for (auto it = replies.begin(); it != replies.end();) {
            if (--it->framesLeft <= 0) {
                due.push_back(std::move(it->envelope));
                it = replies.erase(it);
            } else {
                ++it;
            }
        }
        // Delivery waits until the loop over replies has ended: a scene reached by it may send a
        // new request, and receive would then append to replies and invalidate the iterator.
        for (const std::string& e : due) bridge::deliverEnvelope(e);
    }
};

std::vector<HostProduct> HostSettings::defaultProducts() {
    // The values are positional: id, name, price.
    return {{products::HAMMER, "5 Hammers", "$0.99"},
            {products::MOVE, "5 Moves", "$0.99"},
            {products::LIFE, "5 Lives", "$1.99"}};
}

// An unknown text leaves out unchanged. The match is exact, so "Success" is refused.
bool parsePurchaseReply(const std::string& text, PurchaseReply& out) {
    if (text == "success") out = PurchaseReply::Success;
    else if (text == "fail") out = PurchaseReply::Fail;
    else if (text == "none") out = PurchaseReply::None;
    else return false;
    return true;
}

// A variable that is set but empty counts as unset. XDG_CONFIG_HOME=/tmp/cfg gives
// /tmp/cfg/pebblequest/desktop.json; without it the path starts from HOME, or from the current
// directory when HOME is missing too.
std::string defaultSettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config) return std::string(config) + "/pebblequest/desktop.json";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/pebblequest/desktop.json";
}

// A file that cannot be opened is no error: the defaults stand and the answer is true. False means
// the file was read and refused, and then out holds the defaults as well.
bool loadHostSettings(const std::string& path, HostSettings& out) {
    out = HostSettings{};
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    std::ostringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    std::string why;
    // Resets everything, so settings are never half applied: a valid "products" list followed by a
    // bad "purchase" leaves the default products too.
    auto refuse = [&](const std::string& reason) {
        engine::log("desktop host: settings %s ignored: %s", path.c_str(), reason.c_str());
        out = HostSettings{};
        return false;
    };
    if (!bridge::parseBounded(text.str(), doc, why)) return refuse(why);
    if (!doc.IsObject()) return refuse("not a JSON object");
    if (auto p = doc.FindMember("products"); p != doc.MemberEnd()) {
        if (!p->value.IsArray()) return refuse("\"products\" is not a list");
        // The file's list replaces the default products instead of adding to them. An empty list
        // is accepted and leaves nothing on sale, so a purchase set to succeed then gets
        // "buy_fail".
        out.products.clear();
        for (const auto& e : p->value.GetArray()) {
            HostProduct product{bridge::memberText(e, "id"), bridge::memberText(e, "name"),
                                bridge::memberText(e, "price")};
            if (product.id.empty()) return refuse("a product has no text \"id\"");
            out.products.push_back(std::move(product));
        }
    }
    if (auto p = doc.FindMember("purchase"); p != doc.MemberEnd()) {
        // The type is tested first because GetString may only be called on a string value.
        if (!p->value.IsString() || !parsePurchaseReply(p->value.GetString(), out.purchase))
            return refuse("\"purchase\" is not \"success\", \"fail\" or \"none\"");
    }
    if (auto p = doc.FindMember("profile"); p != doc.MemberEnd()) {
        HostProfile profile{bridge::memberText(p->value, "id"), bridge::memberText(p->value, "name"),
                            bridge::memberText(p->value, "accessToken")};
        // Only the id is required; an empty accessToken is filled with a fresh one at each log-in.
        if (profile.id.empty()) return refuse("\"profile\" has no text \"id\"");
        out.profile = std::move(profile);
    }
    // Both counts follow the same rule: an absent key keeps its default, and a present one must be
    // an integer from 1 to 100000.
    for (auto [key, field] : {std::pair{"reply_frames", &out.replyFrames}, {"login_reply_frames", &out.loginReplyFrames}}) {
        auto p = doc.FindMember(key);
        if (p == doc.MemberEnd()) continue;
        if (!p->value.IsInt() || p->value.GetInt() < 1 || p->value.GetInt() > 100000)
            return refuse(std::string("\"") + key + "\" is not a frame count from 1");
        *field = p->value.GetInt();
    }
    return true;
}

namespace {
// A function-local static is built on first use, so it does not depend on the initialization order
// of other files.
std::unique_ptr<DesktopHost>& slot() {
    static std::unique_ptr<DesktopHost> host;
    return host;
}
}  // namespace

DesktopHost* DesktopHost::getInstance() {
    if (!slot()) slot().reset(new DesktopHost());
    return slot().get();
}

// The destructor uninstalls the host; a later getInstance builds a new one with fresh state that
// still has to be installed.
void DesktopHost::destroyInstance() { slot().reset(); }

DesktopHost* installDesktopHost(const std::string& path) {
    HostSettings settings;
    // The result can be ignored because a refused file has already been logged and leaves the
    // defaults in settings.
    loadHostSettings(path, settings);
    DesktopHost* host = DesktopHost::getInstance();
    host->install(settings);
    return host;
}

DesktopHost::DesktopHost() : state_(std::make_shared<State>()) {}

DesktopHost::~DesktopHost() { uninstall(); }

// Connects both directions: the outgoing handler passes the game's requests to receive, and the
// frame hook releases the replies. The handler captures the host itself and must be cleared before
// the host goes, which uninstall does; the hook needs no such removal.
void DesktopHost::install(const HostSettings& settings) {
    state_->settings = settings;
    state_->installed = true;
    engine::NativeBridge::getInstance()->setOutgoingHandler([this](const std::string& method, const std::string& body) {
        // Packed into an envelope again because receive takes the whole message as one text.
        receive(bridge::encodeEnvelope(method, body));
    });
    std::weak_ptr<State> weak = state_;
    engine::Director::getInstance()->addFrameHook([weak, raw = state_.get()] {
        // Every frame comes here and nearly none has a reply due: the state is read through
        // the plain pointer once the weak one shows it alive (both live on the main thread),
        // which spares the reference count's two atomic updates a frame.
        if (weak.expired() || !raw->installed || raw->replies.empty()) return;
        if (auto s = weak.lock()) s->frame();
    });
}

// Drops replies not yet delivered. The early return makes a repeated call harmless, such as the
// destructor's after an explicit uninstall: it leaves alone any handler set in between.
void DesktopHost::uninstall() {
    if (!state_->installed) return;
    state_->installed = false;
    state_->replies.clear();
    // Destroy the host before the engine's bridge (shutdownEngine): the handler points here.
    engine::NativeBridge::getInstance()->setOutgoingHandler({});
}

// Changes made through this reference apply from the next request on. Replies already queued keep
// their text and their frame count.
HostSettings& DesktopHost::settings() { return state_->settings; }

void DesktopHost::setProfile(const std::string& id, const std::string& name, const std::string& token) {
    state_->settings.profile = HostProfile{id, name, token};
}

void DesktopHost::setPurchaseReply(PurchaseReply reply) { state_->settings.purchase = reply; }

const std::vector<std::string>& DesktopHost::sentActions() const { return state_->sent; }

// Hands over the recorded texts and leaves an empty list, so each call returns only what was sent
// since the one before.
std::vector<std::string> DesktopHost::takeSentActions() { return std::exchange(state_->sent, {}); }

size_t DesktopHost::pendingReplies() const { return state_->replies.size(); }

// Unpacks the request in layers and then acts on its "name". Products, purchases and log-ins may
// queue a reply for a later frame; the other kinds are only logged. Nothing is delivered from
// here, so the sender's call finishes before any answer reaches a scene.
void DesktopHost::receive(const std::string& envelope) {
    State& s = *state_;
    // Read the envelope as a Java part would: method, then the "action" text, then its JSON.
    std::string method, params, why;
    rapidjson::Document body, request;
    // The order matters: decodeEnvelope fills params, which parseBounded then reads, and whichever
    // step fails leaves its reason in why.
    if (!bridge::decodeEnvelope(envelope, method, params, why) || !bridge::parseBounded(params, body, why)) {
        engine::log("desktop host: message refused: %s", why.c_str());
        return;
    }
    std::string action = bridge::memberText(body, "action");
    // Recorded before the text is parsed, so an action that is not valid JSON also shows up in
    // sentActions.
    s.sent.push_back(engine::redactSecrets(action));
    if (!bridge::parseBounded(action, request, why) || !request.IsObject()) {
        engine::log("desktop host: \"action\" is not a JSON object text; ignored");
        return;
    }
    std::string kind = bridge::memberText(request, "name");
    const HostSettings& cfg = s.settings;
    // The envelope is encoded at once, while the references captured by members are still valid;
    // only the finished text waits in the queue.
    auto answer = [&](int frames, const std::function<void(Writer&)>& members) {
        s.replies.push_back({frames, envelopeOf(members)});
    };
    if (kind == "loading_shop") {
        answer(cfg.replyFrames, [&](Writer& w) {
            put(w, "action", "loading_shop");
            w.Key("products");
            w.StartArray();
            for (const HostProduct& p : cfg.products) {
                w.StartObject();
                put(w, "name", p.name);
                put(w, "id", p.id);
                put(w, "price", p.price);
                w.EndObject();
            }
            w.EndArray();
        });
    } else if (kind == "buy_item") {
        std::string id = bridge::memberText(request, "id");
        bool onSale = false;
        // Success also needs the id to be in the configured list; a purchase of anything else is
        // answered with "buy_fail", which carries no id.
        for (const HostProduct& p : cfg.products) onSale = onSale || p.id == id;
        if (cfg.purchase == PurchaseReply::None) {
            engine::log("desktop host: purchase left unanswered");
        } else if (cfg.purchase == PurchaseReply::Success && onSale) {
            answer(cfg.replyFrames, [&](Writer& w) {
                put(w, "action", "buy_item");
                put(w, "id", id);
            });
        } else {
            answer(cfg.replyFrames, [&](Writer& w) { put(w, "action", "buy_fail"); });
        }
    } else if (kind == "login_facebook") {
        if (!cfg.profile) {
            // No reply is queued here, so the game gets no word of the failed log-in.
            engine::log("desktop host: log-in failed: no profile configured");
            return;
        }
        // Works on a copy so that a generated token does not end up in the settings: without a
        // configured token, each log-in gets a different one.
        HostProfile profile = *cfg.profile;
        if (profile.accessToken.empty()) profile.accessToken = freshToken();
        answer(cfg.loginReplyFrames, [&](Writer& w) {
            put(w, "action", "login_facebook");
            put(w, "id", profile.id);
            put(w, "accessToken", profile.accessToken);
            put(w, "name", profile.name);
        });
    } else if (kind == "send_life") {
        // Joins the text ids with ", " and skips entries of other types; a missing list, or one
        // without texts, is logged as "nobody".
        std::string ids;
        auto list = request.FindMember("ids");
        if (list != request.MemberEnd() && list->value.IsArray()) {
            for (const auto& id : list->value.GetArray()) {
                if (!id.IsString()) continue;
                if (!ids.empty()) ids += ", ";
                ids += printableId(id.GetString());
            }
        }
        engine::log("desktop host: send_life to %s", ids.empty() ? "nobody" : ids.c_str());
    } else if (kind == "request_friend" || kind == "load_adv") {
        // Printing kind is harmless to the log here, since it can only be one of the two names
        // just compared; the branch below leaves an unknown name out.
        engine::log("desktop host: %s", kind.c_str());
    } else {
        engine::log("desktop host: unknown request ignored");
    }
}

}  // namespace desktop
