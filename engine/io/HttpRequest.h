// One HTTP request as the game builds it: URL, method, header lines, body, and what comes
// back with the reply (tag, user data, a retained user object) to tell replies apart.
//
// The client retains the request from send() until its callback has run on the main
// thread, so a caller may drop its own reference right after sending. A callback that
// captures a RefPtr to its owner keeps that owner alive for as long, too. The worker thread
// never touches this object: send() copies what the transfer needs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };
    using Callback = std::function<void(HttpClient*, HttpResponse*)>;

    // Autoreleased, empty GET request.
    static HttpRequest* create() { return createAutoreleased<HttpRequest>(); }
    bool init() { return true; }
    HttpRequest() = default;
    ~HttpRequest() override = default;

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    // Lines of the form "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    // Sent with POST; ignored for GET.
    void setRequestData(const char* data, size_t size) { data_.assign(data, data + size); }
    const std::vector<char>& getRequestData() const { return data_; }

    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    void setUserData(int value) { userData_ = value; }
    int getUserData() const { return userData_; }
    // Kept alive as long as the request, e.g. the sprite waiting for a downloaded picture.
    void setUserObject(Ref* object) { userObject_ = object; }
    Ref* getUserObject() const { return userObject_.get(); }

    // Runs on the main thread, in a frame after the transfer ended (also on failure).
    void setResponseCallback(Callback callback) { callback_ = std::move(callback); }
    const Callback& getResponseCallback() const { return callback_; }

private:
    std::string url_;
    Type type_ = Type::GET;
    std::vector<std::string> headers_;
    std::vector<char> data_;
    std::string tag_;
    int userData_ = 0;
    RefPtr<Ref> userObject_;
    Callback callback_;
};

}  // namespace engine
