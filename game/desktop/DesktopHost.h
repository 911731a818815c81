// The desktop stand-in for the app's Java part: it answers the game's requests the way the
// phone's log-in, billing and store listing would, so every store and log-in path can be
// played and tested on this machine. No money moves and nothing leaves the machine.
//
// It sits behind the same interface as a phone's host: it receives each outgoing message
// as the envelope text the Java part would get, and answers with envelope texts through
// bridge::deliverEnvelope. Answers wait a few frames, as a real host's would:
//   "loading_shop"   -> "loading_shop" with the configured products
//   "buy_item"       -> "buy_item" with the id (success), "buy_fail" (fail, or a product
//                       not on sale), or nothing at all (none)
//   "login_facebook" -> "login_facebook" with the configured profile; nothing without one
//                       (a failed log-in)
//   "load_adv", "request_friend", "send_life" -> one log line (ids only)
// The log-in answer waits longer: a log-in dialog takes a while, and the home screen hands
// over to the map through a one-second fade during which the home screen still receives.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct HostProduct {
    std::string id, name, price;
};

enum class PurchaseReply { Success, Fail, None };

struct HostProfile {
    std::string id, name;
    // Empty: a fresh random token for each log-in, so none needs to be kept anywhere.
    std::string accessToken;
};

struct HostSettings {
    std::vector<HostProduct> products = defaultProducts();
    PurchaseReply purchase = PurchaseReply::Success;
    std::optional<HostProfile> profile;
    int replyFrames = 3;
    int loginReplyFrames = 45;

    static std::vector<HostProduct> defaultProducts();
};

// Reads a settings file (JSON: "products" [{"id","name","price"}], "purchase"
// "success"|"fail"|"none", "profile" {"id","name","accessToken"?}, "reply_frames",
// "login_reply_frames"); members left out keep their defaults. A missing file gives the
// defaults and true; an unreadable or malformed one gives the defaults, one log line and false.
bool loadHostSettings(const std::string& path, HostSettings& out);
// "$XDG_CONFIG_HOME/pebblequest/desktop.json", else "~/.config/pebblequest/desktop.json".
std::string defaultSettingsPath();
// "success", "fail" or "none"; false for anything else.
bool parsePurchaseReply(const std::string& text, PurchaseReply& out);

class DesktopHost;
// The program's one-line set-up: settings from `path` (defaults when missing or malformed),
// then install() on the host. Answers the host.
DesktopHost* installDesktopHost(const std::string& path = defaultSettingsPath());

class DesktopHost {
public:
    static DesktopHost* getInstance();
    static void destroyInstance();
    ~DesktopHost();

    // Becomes the engine bridge's outgoing handler and counts frames on the running
    // director (call again after a new director was made).
    void install(const HostSettings& settings);
    void uninstall();

    HostSettings& settings();
    // The next log-in answer carries these.
    void setProfile(const std::string& id, const std::string& name, const std::string& token);
    void setPurchaseReply(PurchaseReply reply);

    // The "action" texts the game sent, oldest first, access tokens redacted; take empties.
    const std::vector<std::string>& sentActions() const;
    std::vector<std::string> takeSentActions();
    // Answers still waiting for their frame.
    size_t pendingReplies() const;

    // The host side of one outgoing message, as the envelope text a Java part receives.
    void receive(const std::string& envelope);

private:
    struct State;
    DesktopHost();
    std::shared_ptr<State> state_;
};

}  // namespace desktop
