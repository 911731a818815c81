// An incoming message body, checked before any scene acts on it.
//
// The host's messages are outside input: a body that is not JSON, not an object, too large
// or too deep, has no text "action", names an unknown action, or lacks a field its action
// needs (or has one of the wrong type) is refused with one log line naming what was wrong
// and never the body itself, which may carry an access token.
#pragma once
#include <string>
#include <vector>

namespace bridge {

struct IncomingMessage {
    enum class Kind { LoginFacebook, BuyItem, BuyFail, LoadingShop };
    struct Product {
        std::string name, id, price;
    };
    Kind kind = Kind::BuyFail;
    std::string action;
    std::string id;           // login_facebook: the user; buy_item: the product
    std::string accessToken;  // login_facebook
    std::string name;         // login_facebook
    std::vector<Product> products;  // loading_shop, in the order listed
};

// A product list longer than this is refused; the store sells three products.
inline constexpr size_t kMaxProducts = 64;

// False (one log line, prefixed by `receiver`) when the body is refused.
bool readIncoming(const std::string& body, const char* receiver, IncomingMessage& out);

}  // namespace bridge
