/*
 * Formats each line into a fixed stack buffer and hands it to one shared sink or to standard
 * error. The quiet flag stops log() before any formatting, while warn() ignores it and writes to
 * both outputs.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <optional>

#include "engine/base/Redact.h"

namespace engine {

namespace {
// Built on first use, so logging from another file's static initialiser finds it ready.
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
// Atomic because the picture decoders log from their threads.
std::atomic<bool> quietLog{false};
}  // namespace

void log(const char* fmt, ...) {
    if (quietLog.load(std::memory_order_relaxed)) return;
    // A longer line is cut to 2047 bytes plus the closing NUL.
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (sink()) {
        sink()(buf);
    } else {
        std::fprintf(stderr, "%s\n", buf);
    }
}

void warn(const char* fmt, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    std::string line = std::string("warning: ").append(buf);
    std::fprintf(stderr, "%s\n", line.c_str());
    if (sink()) sink()(line);
}

void setLogSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

void setLogQuiet(bool quiet) { quietLog.store(quiet, std::memory_order_relaxed); }

bool isLogQuiet() { return quietLog.load(std::memory_order_relaxed); }

std::string redactSecrets(const std::string& text) {
    // JSON is tried first; an empty result sends the text on to the URL form.
    if (std::optional<std::string> json = loggableJson(text)) return *json;
    return loggableUrl(text);
}

}  // namespace engine
