// The worker owns one curl handle, reused between transfers so connections stay alive.
//
// Watch for: reference counts are not atomic, so the worker never retains or releases
// anything. send() copies the transfer's inputs into plain data, the worker fills a plain
// outcome, and the main thread moves it into the response before the callback runs. A job's
// response reference is only ever moved off the main thread, never copied or dropped there.
#include "engine/io/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Redact.h"
#include "engine/io/HttpRequest.h"
#include "engine/io/HttpResponse.h"

namespace engine {

namespace {

std::unique_ptr<HttpClient>& slot() {
    // Made first so that it is destroyed last: the worker of a client freed at exit may
    // still be posting to it until it is joined.
    MainThreadQueue::instance();
    static std::unique_ptr<HttpClient> instance;
    return instance;
}

// What the worker needs from a request, copied on the main thread.
struct Transfer {
    std::string url;
    bool post = false;
    std::vector<std::string> headers;
    std::vector<char> body;
    long connectTimeout = 30;
    long totalTimeout = 30;
};

struct Outcome {
    bool succeed = false;
    long status = 0;
    std::vector<char> body;
    std::string error;
};

struct Job {
    RefPtr<HttpResponse> response;
    Transfer transfer;
    Outcome outcome;
};
// A vector that grows on the worker must move its jobs, never copy them (a copy retains).
static_assert(std::is_nothrow_move_constructible_v<Job>);

size_t appendBody(char* data, size_t size, size_t count, void* out) {
    static_cast<std::vector<char>*>(out)->insert(static_cast<std::vector<char>*>(out)->end(), data,
                                                 data + size * count);
    return size * count;
}

// Returning nonzero aborts the transfer; used so that shutdown does not wait for a time-out.
int checkAbort(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

void setTransferOptions(CURL* curl, const Transfer& t, curl_slist* headers) {
    curl_easy_setopt(curl, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, t.connectTimeout);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, t.totalTimeout);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Profile pictures answer with a redirect to where the picture lives.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (t.post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, t.body.empty() ? "" : t.body.data());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
}

Outcome perform(CURL* curl, const Transfer& t, std::atomic<bool>& abort) {
    Outcome out;
    char error[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const auto& h : t.headers) headers = curl_slist_append(headers, h.c_str());

    curl_easy_reset(curl);
    setTransferOptions(curl, t, headers);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out.body);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &abort);

    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    curl_slist_free_all(headers);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

    if (rc != CURLE_OK) {
        out.error = error[0] ? error : curl_easy_strerror(rc);
    } else if (out.status < 200 || out.status > 299) {
        out.error = "HTTP status " + std::to_string(out.status);
    } else {
        out.succeed = true;
    }
    return out;
}

// One line; what it says of the URL and the reply is what Redact.h lets through.
void logFailure(const Job& job) {
    std::string url = loggableUrl(job.transfer.url);
    const std::vector<char>& body = job.response->getResponseData();
    std::string reply = loggableBody(std::string_view(body.data(), body.size()));
    engine::log("HttpClient: %s %s failed: %s%s%s", job.transfer.post ? "POST" : "GET", url.c_str(),
                job.outcome.error.c_str(), reply.empty() ? "" : "; reply ", reply.c_str());
}

}  // namespace

struct HttpClient::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queued;
    std::vector<Job> finished;
    bool stopping = false;
    std::atomic<bool> abort{false};
    std::thread thread;

    Worker() : thread([this] { run(); }) {}

    void run() {
        CURL* curl = curl_easy_init();
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !queued.empty(); });
                if (stopping) break;
                job = std::move(queued.front());
                queued.pop_front();
            }
            job.outcome = curl ? perform(curl, job.transfer, abort) : Outcome{false, 0, {}, "curl unavailable"};
            {
                std::lock_guard<std::mutex> lock(mutex);
                finished.push_back(std::move(job));
            }
            // No pointer travels with the closure: the client may be gone when it runs.
            MainThreadQueue::instance().post([] {
                if (HttpClient* client = slot().get()) client->deliverFinished();
            });
        }
        if (curl) curl_easy_cleanup(curl);
    }

    // Main thread. Replies not yet delivered are dropped with their requests.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        abort = true;
        wake.notify_one();
        thread.join();
        queued.clear();
        finished.clear();
    }
};

HttpClient* HttpClient::getInstance() {
    if (!slot()) slot().reset(new HttpClient());
    return slot().get();
}

void HttpClient::destroyInstance() { slot().reset(); }

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    worker_ = std::make_unique<Worker>();
}

HttpClient::~HttpClient() {
    worker_->stop();
    worker_.reset();
    curl_global_cleanup();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    Job job;
    auto* response = new HttpResponse(request);
    response->autorelease();
    job.response = response;
    job.transfer.url = request->getUrl();
    job.transfer.post = request->getRequestType() == HttpRequest::Type::POST;
    job.transfer.headers = request->getHeaders();
    job.transfer.body = request->getRequestData();
    job.transfer.connectTimeout = connectTimeout_;
    job.transfer.totalTimeout = totalTimeout_;
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->queued.push_back(std::move(job));
    }
    worker_->wake.notify_one();
}

void HttpClient::deliverFinished() {
    std::vector<Job> done;
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        done.swap(worker_->finished);
    }
    for (Job& job : done) {
        HttpResponse* response = job.response.get();
        HttpRequest* request = response->getHttpRequest();
        response->setSucceed(job.outcome.succeed);
        response->setResponseCode(job.outcome.status);
        response->setResponseData(std::move(job.outcome.body));
        response->setErrorBuffer(job.outcome.error);
        if (!job.outcome.succeed) logFailure(job);
        // A copy, so a callback that replaces the request's callback does not destroy itself.
        HttpRequest::Callback callback = request->getResponseCallback();
        if (callback) callback(this, response);
    }
}

}  // namespace engine
