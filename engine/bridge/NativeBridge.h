// The message channel between the game and the app's host part (the desktop stand-in here).
//
// Outgoing: send() checks that the body is a JSON object, re-encodes it compactly with
// non-ASCII characters escaped, and hands it synchronously to the outgoing handler;
// without one installed, messages are recorded for tests to read.
// Incoming: deliver() may be called from any thread. It picks, at that moment, the first
// callback record in registration order whose name matches (groups play no part in the
// choice), and the handler runs when the main thread next calls dispatchPending(): the
// bridge adds that call to the frame hooks while it exists, so it runs once per frame. A message with no matching record is dropped, and so is one whose record is
// removed, or whose target is freed, before that frame. Handlers may add and remove
// records, including their own group.
// The body reaches the handler with every scalar turned into its text ("price": 99 arrives
// as "99"), or as "" when it was not a JSON object (bodies are read by parseJson, so one
// nested deeper than its limit arrives as "" too).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class NativeBridge {
public:
    using Handler = std::function<void(const std::string& body)>;
    using OutgoingHandler = std::function<void(const std::string& method, const std::string& body)>;
    struct SentMessage {
        std::string method;
        std::string body;
    };

    static NativeBridge* getInstance();
    static void destroyInstance();
    ~NativeBridge();

    // Main thread. False (logged) for an empty method name or a body that is not a JSON object.
    bool send(const std::string& method, const std::string& jsonBody);
    // An empty handler restores recording.
    void setOutgoingHandler(OutgoingHandler handler) { outgoing_ = std::move(handler); }
    const std::vector<SentMessage>& getSentMessages() const { return sent_; }
    void clearSentMessages() { sent_.clear(); }

    // The target names the record's owner; a Ref target that has been freed is skipped.
    void addCallback(const std::string& group, const std::string& name, Handler handler, Ref* target);
    void addCallback(const std::string& group, const std::string& name, Handler handler, const void* target);
    void removeGroup(const std::string& group);
    size_t getCallbackCount() const;

    // Any thread.
    void deliver(const std::string& name, const std::string& jsonBody);
    // Main thread, once per frame: runs what was delivered before this call.
    void dispatchPending();

private:
    struct Record {
        uint64_t id = 0;
        std::string group;
        std::string name;
        Handler handler;
        bool refTarget = false;
        WeakRef<Ref> ref;
        const void* target = nullptr;
    };
    struct Pending {
        uint64_t recordId;
        std::string name;
        std::string body;
    };

    NativeBridge();
    void addRecord(Record record);
    bool handlerFor(const Pending& message, Handler& out);

    OutgoingHandler outgoing_;
    std::vector<SentMessage> sent_;

    // Guards the records and the pending messages, which deliver() reads from other threads.
    mutable std::mutex mutex_;
    std::vector<Record> records_;
    std::vector<Pending> pending_;
    // Whether pending_ may hold a message: the frame hook reads it without the lock, so a
    // frame with nothing delivered (nearly every frame) takes no lock.
    std::atomic<bool> maybePending_{false};
    uint64_t nextId_ = 1;
    uint64_t frameHook_ = 0;
};

}  // namespace engine
