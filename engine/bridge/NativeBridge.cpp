// Records and pending messages live under one mutex because deliver() comes from the host's
// thread; handlers always run with the mutex released, so they may call back into the
// bridge. Bodies are never logged: a log-in reply carries an access token.
#include "engine/bridge/NativeBridge.h"

#include <rapidjson/document.h>
#include <rapidjson/encodings.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <memory>

#include "engine/base/FrameHooks.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

std::unique_ptr<NativeBridge>& slot() {
    // Made first so that it is destroyed last: a bridge freed at exit still leaves it.
    FrameHooks::instance();
    static std::unique_ptr<NativeBridge> instance;
    return instance;
}

// Booleans become "true"/"false"; numbers were already kept as their text by the parser.
// The recursion is bounded: parseJson refuses a body nested deeper than kJsonMaxDepth.
void scalarsToText(rapidjson::Value& v, rapidjson::Document::AllocatorType& alloc) {
    if (v.IsObject()) {
        for (auto& m : v.GetObject()) scalarsToText(m.value, alloc);
    } else if (v.IsArray()) {
        for (auto& e : v.GetArray()) scalarsToText(e, alloc);
    } else if (v.IsBool()) {
        v.SetString(v.GetBool() ? "true" : "false", alloc);
    }
}

template <class TargetEncoding>
std::string write(const rapidjson::Document& doc) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, TargetEncoding> writer(out);
    doc.Accept(writer);
    return std::string(out.GetString(), out.GetSize());
}

}  // namespace

NativeBridge* NativeBridge::getInstance() {
    if (!slot()) slot().reset(new NativeBridge());
    return slot().get();
}

void NativeBridge::destroyInstance() { slot().reset(); }

NativeBridge::NativeBridge() : frameHook_(FrameHooks::instance().add([this] { dispatchPending(); })) {}

NativeBridge::~NativeBridge() { FrameHooks::instance().remove(frameHook_); }

bool NativeBridge::send(const std::string& method, const std::string& jsonBody) {
    if (method.empty()) {
        engine::log("NativeBridge: message without a method name not sent");
        return false;
    }
    rapidjson::Document doc;
    std::string error;
    if (!parseJson(jsonBody, doc, &error) || !doc.IsObject()) {
        engine::log("NativeBridge: message \"%s\" not sent: body is not a JSON object (%s)", method.c_str(),
                    error.empty() ? "another JSON value" : error.c_str());
        return false;
    }
    std::string body = write<rapidjson::ASCII<>>(doc);
    if (outgoing_) {
        outgoing_(method, body);
    } else {
        sent_.push_back({method, std::move(body)});
    }
    return true;
}

void NativeBridge::addCallback(const std::string& group, const std::string& name, Handler handler, Ref* target) {
    Record r;
    r.group = group;
    r.name = name;
    r.handler = std::move(handler);
    r.refTarget = target != nullptr;
    r.ref = WeakRef<Ref>(target);
    r.target = target;
    addRecord(std::move(r));
}

void NativeBridge::addCallback(const std::string& group, const std::string& name, Handler handler,
                               const void* target) {
    Record r;
    r.group = group;
    r.name = name;
    r.handler = std::move(handler);
    r.target = target;
    addRecord(std::move(r));
}

void NativeBridge::addRecord(Record record) {
    std::lock_guard<std::mutex> lock(mutex_);
    record.id = nextId_++;
    records_.push_back(std::move(record));
}

void NativeBridge::removeGroup(const std::string& group) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(records_, [&](const Record& r) { return r.group == group; });
}

size_t NativeBridge::getCallbackCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_.size();
}

void NativeBridge::deliver(const std::string& name, const std::string& jsonBody) {
    rapidjson::Document doc;
    JsonOptions options;
    options.numbersAsText = true;
    std::string body;
    if (parseJson(jsonBody, doc, nullptr, options) && doc.IsObject()) {
        scalarsToText(doc, doc.GetAllocator());
        body = write<rapidjson::UTF8<>>(doc);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(records_.begin(), records_.end(), [&](const Record& r) { return r.name == name; });
    if (it == records_.end()) {
        engine::log("NativeBridge: no callback registered for incoming \"%s\"; message dropped", name.c_str());
        return;
    }
    pending_.push_back({it->id, name, std::move(body)});
    maybePending_.store(true, std::memory_order_release);
}

bool NativeBridge::handlerFor(const Pending& message, Handler& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(records_.begin(), records_.end(),
                           [&](const Record& r) { return r.id == message.recordId; });
    if (it == records_.end()) return false;
    if (it->refTarget && it->ref.expired()) {
        // Its owner is gone without leaving its group; the handler would touch freed memory.
        records_.erase(it);
        return false;
    }
    out = it->handler;
    return true;
}

void NativeBridge::dispatchPending() {
    // A message delivered after this load is seen by the next frame's call.
    if (!maybePending_.load(std::memory_order_acquire)) return;
    std::vector<Pending> run;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        maybePending_.store(false, std::memory_order_relaxed);
        run.swap(pending_);
    }
    for (const Pending& message : run) {
        Handler handler;
        if (!handlerFor(message, handler)) {
            engine::log("NativeBridge: receiver of \"%s\" left before dispatch; message dropped",
                        message.name.c_str());
            continue;
        }
        handler(message.body);
    }
}

}  // namespace engine
