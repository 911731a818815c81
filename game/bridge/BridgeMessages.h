// What the game says to the app's host part (the Java part on a phone, the desktop stand-in
// here), and the envelope both directions travel in.
//
// Every request is a body {"action": TEXT} sent under the method name "ReceiveSelector",
// where TEXT is itself a compact JSON text with a fixed member order, e.g.
// {"name":"buy_item","id":"com.lumivale.pebblequest.move"}. The host side parses these
// texts, so every value put into one (a product id, a friend's id) is escaped as string
// content: an id holding a quote or a backslash cannot add members or end the text early.
//
// The envelope is {"calling_method_name": NAME, "calling_method_params": BODY}; the engine's
// bridge deals in (name, body) pairs, and the host connections (JNI, desktop) wrap and
// unwrap them here.
#pragma once

#include <string>
#include <vector>

namespace bridge {

inline constexpr const char* kMethodName = "ReceiveSelector";

// The request texts, exactly as the host expects them.
std::string loginFacebookText();
std::string requestFriendText();
std::string sendLifeText(const std::vector<std::string>& ids);
std::string loadAdvText();
std::string loadingShopText();
std::string buyItemText(const std::string& productId);

// {"action": text} as a compact JSON object.
std::string actionBody(const std::string& text);
// Hands {"action": text} to the engine's bridge under "ReceiveSelector"; false (logged by
// the bridge) when it refused.
bool sendAction(const std::string& text);

// The senders the game calls (the online client's loginFB, requestFriend and sendLife
// forward here; the level scene's replay sends load_adv; the store the last two).
bool loginFB();
bool requestFriend();
bool sendLife(const std::vector<std::string>& ids);
bool loadAdv();
bool loadingShop();
bool buyItem(const std::string& productId);

// The envelope text for a method name and a body that is already a JSON object text.
std::string encodeEnvelope(const std::string& method, const std::string& body);
// Splits an envelope; false with `why` set when the text is not JSON, not an object, too
// large or deep, or lacks a string "calling_method_name" or an object
// "calling_method_params". `params` is the body re-written compactly.
bool decodeEnvelope(const std::string& text, std::string& method, std::string& params, std::string& why);

}  // namespace bridge

namespace bridge {
// The one way in for a message from the host: the envelope is checked (decodeEnvelope) and
// its body handed to the engine's bridge, which runs the receiving scene's handler on the
// next frame. False, with one log line, when the envelope is refused. Any thread.
bool deliverEnvelope(const std::string& envelope);
}  // namespace bridge
