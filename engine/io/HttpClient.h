// The HTTP client: requests run one at a time on a single worker thread over libcurl,
// and every completion callback runs later on the main thread (through MainThreadQueue).
//
// A failure is logged in one line: the URL, the reason and a JSON reply, as Redact.h lets
// them through (no query value, user-info or token in the path; no secret-looking member of
// the reply; no reply that is not JSON). TLS certificates and host names are always verified. destroyInstance() aborts the
// transfer in progress, joins the worker and drops undelivered replies without calling
// their callbacks; call it before the process ends so nothing leaks, and never from
// inside a callback. send() and the setters are for the main thread only.
#pragma once

#include <memory>

namespace engine {

class HttpRequest;

class HttpClient {
public:
    static HttpClient* getInstance();
    static void destroyInstance();
    ~HttpClient();

    // Retains the request until its callback has run (or the client is destroyed).
    void send(HttpRequest* request);

    // Seconds; both default to 30. They apply to requests sent afterwards.
    void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
    int getTimeoutForConnect() const { return connectTimeout_; }
    // Limit for the whole transfer, connection included.
    void setTimeoutForRead(int seconds) { totalTimeout_ = seconds; }
    int getTimeoutForRead() const { return totalTimeout_; }

private:
    struct Worker;
    HttpClient();
    void deliverFinished();

    int connectTimeout_ = 30;
    int totalTimeout_ = 30;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
