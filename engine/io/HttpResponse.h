// The outcome of one HttpRequest, handed to its callback on the main thread.
//
// isSucceed() is true only for a completed transfer with a 2xx status; a transport failure
// leaves the status at 0. On failure getErrorBuffer() says why and the body holds whatever
// the server sent (an error page, say), which callers must not take for a reply.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/io/HttpRequest.h"

namespace engine {

class HttpResponse : public Ref {
public:
    // Retains the request for as long as the response lives.
    explicit HttpResponse(HttpRequest* request) : request_(request) {}
    ~HttpResponse() override = default;

    HttpRequest* getHttpRequest() const { return request_.get(); }
    bool isSucceed() const { return succeed_; }
    long getResponseCode() const { return responseCode_; }
    const std::vector<char>& getResponseData() const { return data_; }
    const std::string& getErrorBuffer() const { return error_; }

    void setSucceed(bool succeed) { succeed_ = succeed; }
    void setResponseCode(long code) { responseCode_ = code; }
    void setResponseData(std::vector<char> data) { data_ = std::move(data); }
    void setErrorBuffer(const std::string& error) { error_ = error; }

private:
    RefPtr<HttpRequest> request_;
    bool succeed_ = false;
    long responseCode_ = 0;
    std::vector<char> data_;
    std::string error_;
};

}  // namespace engine
