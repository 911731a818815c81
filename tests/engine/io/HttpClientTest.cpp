/*
 * Runs the HTTP client against a small real server on the loopback interface, so that transfers,
 * redirects, timeouts and failures go through actual sockets. A request is sent from the test
 * thread, carried out on the client's worker, and answered by a callback that waits in the
 * main-thread queue until the test drains it. Each test therefore plays the main loop itself,
 * usually through `runFramesUntil`. The callback copies what it sees into a `Reply`, which has to
 * outlive the request. Several tests also follow reference counts, or check that secrets stay out
 * of the log.
 */
#include "engine/io/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "TempDir.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/io/HttpRequest.h"
#include "engine/io/HttpResponse.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testing_io::LogCapture;

namespace {

// What the callback saw, copied out because the response is gone after the callback.
struct Reply {
    bool called = false;
    bool onMainThread = false;
    bool succeed = false;
    // Starts at -1 because 0 is a real result: it is the code reported when no HTTP answer came at
    // all.
    long code = -1;
    std::string body;
    std::string error;
    std::string tag;
    int userData = -1;
    // Kept only to compare identity; no reference is taken, so it must not be followed after the
    // request is gone.
    engine::Ref* userObject = nullptr;
};

// A bare reference-counted object whose count shows whether requests give back the user object
// they hold.
struct Owner : engine::Ref {};

// Starts one server per test with a handler for each situation. Handlers run on the server's
// threads while the test body runs on its own, so what they share is either atomic or guarded by
// `seenMutex`.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello there", "text/plain");
        });
        server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The lock covers only the copying; the test takes the same mutex before it reads
                // the three strings.
                std::lock_guard<std::mutex> lock(seenMutex);
                seenContentType = req.get_header_value("Content-Type");
                seenCustom = req.get_header_value("X-Probe");
                seenBody = req.body;
            }
            // An unusual success code: the test can tell that the status is passed through and
            // that 2xx codes other than 200 count as success.
            res.status = 201;
            res.set_content("got:" + req.body, "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such thing", "text/plain");
        });
        server.Post("/refuse", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 403;
            // The request body picks the kind of reply, so one path serves both cases of the
            // logging test. Both replies carry the same secret; only one of them is JSON.
            if (req.body == "json") {
                res.set_content(R"({"error":"expired","accessToken":"SECRET42"})", "application/json");
            } else {
                res.set_content("token=SECRET42", "text/plain");
            }
        });
        server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer for up to 300 × 10 ms, about three seconds, and looks at
            // `releaseSlow` between the naps so that teardown need not wait for the rest.
            for (int i = 0; i < 300 && !releaseSlow; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        // The system picks a free port, so test runs side by side do not collide.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        listener = std::thread([this] { server.listen_after_bind(); });
        // The socket already listens after bind, so connections queue until the loop runs.
    }

    // The order matters. Waiting `/slow` handlers are let go first, then the client is destroyed,
    // and what it left in the main-thread queue is drained here and not during the next test. The
    // server is stopped before the join, since the listener thread ends only when its loop does.
    void TearDown() override {
        releaseSlow = true;
        HttpClient::destroyInstance();
        engine::MainThreadQueue::instance().drain();
        server.stop();
        listener.join();
        engine::AutoreleasePool::instance().drain();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Builds a request whose callback fills `out`. `out` is captured by reference and must live
    // until the callback has run or the client is destroyed. The thread that calls this helper is
    // taken as the main thread for the later comparison.
    HttpRequest* request(const std::string& u, Reply& out) {
        HttpRequest* r = HttpRequest::create();
        r->setUrl(u);
        r->setResponseCallback([&out, main = std::this_thread::get_id()](HttpClient*, HttpResponse* res) {
            out.called = true;
            out.onMainThread = std::this_thread::get_id() == main;
            out.succeed = res->isSucceed();
            out.code = res->getResponseCode();
            // Copied by range because a body is bytes with a length, not a terminated string.
            out.body.assign(res->getResponseData().begin(), res->getResponseData().end());
            out.error = res->getErrorBuffer();
            out.tag = res->getHttpRequest()->getTag();
            out.userData = res->getHttpRequest()->getUserData();
            out.userObject = res->getHttpRequest()->getUserObject();
        });
        return r;
    }

    // Plays the director: drains the main-thread queue once per "frame" until `done`.
    static bool runFramesUntil(const std::function<bool()>& done) {
        // Gives up after 2000 frames of 5 ms, roughly ten seconds, so a lost callback fails the
        // test instead of hanging it. The final call of `done` also counts a callback that ran in
        // the last frame.
        for (int frame = 0; frame < 2000 && !done(); ++frame) {
            engine::MainThreadQueue::instance().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    httplib::Server server;
    std::thread listener;
    int port = 0;
    // Atomic because teardown sets it on the test thread while a handler polls it on a server
    // thread.
    std::atomic<bool> releaseSlow{false};
    std::mutex seenMutex;
    std::string seenContentType, seenCustom, seenBody;
};

TEST_F(HttpClientTest, GetDeliversBodyOnTheMainThreadOnlyWhenTheQueueIsDrained) {
    Reply reply;
    HttpRequest* r = request(url("/hello"), reply);
    r->setTag("getAppRequest");
    r->setUserData(7);
    // Starts with one reference, owned by the test; the request is expected to add its own and to
    // drop it when it dies.
    Owner* owner = new Owner();
    r->setUserObject(owner);
    HttpClient::getInstance()->send(r);
    // The caller's reference goes with the frame; the client must keep the request alive.
    engine::AutoreleasePool::instance().drain();

    // Waits for the finished transfer without draining, which is why `runFramesUntil` cannot be
    // used here: it would run the callback before the test could see that it had been held back.
    for (int i = 0; i < 2000 && engine::MainThreadQueue::instance().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(engine::MainThreadQueue::instance().empty());
    EXPECT_FALSE(reply.called) << "callbacks must wait for the main thread's drain";
    engine::MainThreadQueue::instance().drain();

    ASSERT_TRUE(reply.called);
    EXPECT_TRUE(reply.onMainThread);
    EXPECT_TRUE(reply.succeed);
    EXPECT_EQ(reply.code, 200);
    EXPECT_EQ(reply.body, "hello there");
    EXPECT_EQ(reply.tag, "getAppRequest");
    EXPECT_EQ(reply.userData, 7);
    EXPECT_EQ(reply.userObject, owner);
    // Back at 1 after the drain: once the callback has run, nothing keeps the request, and so its
    // user object, alive.
    EXPECT_EQ(owner->getReferenceCount(), 1u) << "the request released its user object";
    owner->release();
}

TEST_F(HttpClientTest, PostSendsHeadersAndBody) {
    Reply reply;
    HttpRequest* r = request(url("/echo"), reply);
    // The JSON text is also compared with what the server received, so an altered or shortened
    // body would show on both sides.
    const std::string body = "{\"method\":\"getid\",\"params\":{\"accessToken\":\"T\"}}";
    r->setRequestType(HttpRequest::Type::POST);
    r->setHeaders({"Content-Type: application/json; charset=utf-8", "X-Probe: 42"});
    r->setRequestData(body.data(), body.size());
    r->setTag("getid");
    HttpClient::getInstance()->send(r);

    ASSERT_TRUE(runFramesUntil([&] { return reply.called; }));
    EXPECT_TRUE(reply.succeed);
    EXPECT_EQ(reply.code, 201);
    EXPECT_EQ(reply.body, "got:" + body);
    EXPECT_EQ(reply.tag, "getid");
    // The strings were written on a server thread, and the lock makes that write visible here.
    std::lock_guard<std::mutex> lock(seenMutex);
    EXPECT_EQ(seenContentType, "application/json; charset=utf-8");
    EXPECT_EQ(seenCustom, "42");
    EXPECT_EQ(seenBody, body);
}

TEST_F(HttpClientTest, RedirectsAreFollowed) {
    Reply reply;
    HttpClient::getInstance()->send(request(url("/moved"), reply));
    ASSERT_TRUE(runFramesUntil([&] { return reply.called; }));
    EXPECT_TRUE(reply.succeed);
    // This body comes from `/hello`, so the client must have made a second request by itself.
    EXPECT_EQ(reply.body, "hello there");
}

// Finds a port that refuses connections: binding to port 0 lets the system choose a free one,
// `getsockname` tells which, and closing the socket leaves nobody listening there. The number
// comes back in host byte order, ready to be put in a URL.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Covers the two ways to fail: no connection at all, which gives code 0, and an HTTP error status,
// which gives that status. Both must leave an error text and one log line.
TEST_F(HttpClientTest, FailuresAreReportedAndTheTokenStaysOutOfTheLog) {
    struct Case {
        std::string url;
        long code;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/me?access_token=SECRET42", 0},
        {url("/missing?fields=apprequests&access_token=SECRET42"), 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        LogCapture log;
        Reply reply;
        HttpClient::getInstance()->send(request(c.url, reply));
        ASSERT_TRUE(runFramesUntil([&] { return reply.called; }));
        EXPECT_FALSE(reply.succeed);
        EXPECT_EQ(reply.code, c.code);
        EXPECT_FALSE(reply.error.empty());
        ASSERT_EQ(log.lines.size(), 1u);
        // The host has to remain in the line: dropping the whole URL would hide the token too, but
        // leave nothing to diagnose the failure with.
        EXPECT_NE(log.lines[0].find("127.0.0.1"), std::string::npos) << log.lines[0];
        EXPECT_EQ(log.lines[0].find("SECRET42"), std::string::npos) << log.lines[0];
    }
}

TEST_F(HttpClientTest, AFailedPostLogsItsJsonReplyWithoutSecretsAndNoOtherReply) {
    struct Case {
        std::string body;
        // The end of the expected log line. In the JSON case the error stays readable and only the
        // token's value is masked.
        std::string reply;
    } cases[] = {
        {"json", R"(; reply {"error":"expired","accessToken":"***"})"},
        {"text", "; reply (not JSON, not logged)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        LogCapture log;
        Reply reply;
        std::string target = url("/refuse?sig=SECRET42");
        target.insert(target.find("127.0.0.1"), "player:SECRET42@");
        HttpRequest* r = request(target, reply);
        r->setRequestType(HttpRequest::Type::POST);
        r->setRequestData(c.body.data(), c.body.size());
        HttpClient::getInstance()->send(r);
        ASSERT_TRUE(runFramesUntil([&] { return reply.called; }));
        EXPECT_EQ(reply.code, 403);
        ASSERT_EQ(log.lines.size(), 1u);
        // Compared as a whole line: the user part becomes `***`, the query keeps the name `sig`
        // but loses its value, and the reply text ends the line.
        EXPECT_EQ(log.lines[0], "HttpClient: POST http://***@127.0.0.1:" + std::to_string(port) +
                                    "/refuse?sig=*** failed: HTTP status 403" + c.reply);
    }
}

TEST_F(HttpClientTest, TotalTimeoutEndsASlowTransfer) {
    // One second is well below the three seconds for which `/slow` can hold its answer, so the
    // limit must be what ends the transfer.
    HttpClient::getInstance()->setTimeoutForRead(1);
    Reply reply;
    HttpClient::getInstance()->send(request(url("/slow"), reply));
    ASSERT_TRUE(runFramesUntil([&] { return reply.called; }));
    EXPECT_FALSE(reply.succeed);
    EXPECT_EQ(reply.body, "");
}

TEST_F(HttpClientTest, RequestsRunInOrderOnOneWorker) {
    std::vector<std::string> order;
    for (const char* tag : {"first", "second", "third"}) {
        HttpRequest* r = HttpRequest::create();
        r->setUrl(url("/hello"));
        r->setTag(tag);
        // `order` needs no lock, because the callbacks run on this thread, inside the drain.
        r->setResponseCallback([&order](HttpClient*, HttpResponse* res) { order.push_back(res->getHttpRequest()->getTag()); });
        HttpClient::getInstance()->send(r);
    }
    ASSERT_TRUE(runFramesUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
}

// The first request occupies the worker while the other two wait behind it, so destruction meets
// both a running transfer and queued ones. Since `/slow` has not been released, none of them can
// have finished normally in the meantime.
TEST_F(HttpClientTest, DestroyDropsUnfinishedRequestsWithoutCallingThem) {
    int calls = 0;
    Owner* owner = new Owner();
    for (int i = 0; i < 3; ++i) {
        HttpRequest* r = HttpRequest::create();
        r->setUrl(url("/slow"));
        r->setUserObject(owner);
        r->setResponseCallback([&calls](HttpClient*, HttpResponse*) { ++calls; });
        HttpClient::getInstance()->send(r);
    }
    // Lets go of the pool's references, so from here on the client is what keeps the three
    // requests alive.
    engine::AutoreleasePool::instance().drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the first transfer start

    HttpClient::destroyInstance();
    // Drained after the destruction to prove that no callback was left behind in the queue either.
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(owner->getReferenceCount(), 1u) << "every request was released";
    owner->release();

    // A new client works after the old one is gone.
    Reply reply;
    HttpClient::getInstance()->send(request(url("/hello"), reply));
    ASSERT_TRUE(runFramesUntil([&] { return reply.called; }));
    EXPECT_TRUE(reply.succeed);
}

}  // namespace
