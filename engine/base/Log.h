// The platform log: one free-form line per call, to standard error.
// Lines carry no behaviour; tests may capture them through setLogSink.
#pragma once

#include <functional>
#include <string>

namespace engine {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A line the user must see even when the log is quiet (progress moved aside, say): it goes
// to standard error whatever sink is installed, and to the sink as well, as "warning: …".
void warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Replaces the output of log(); pass an empty function to restore standard error.
void setLogSink(std::function<void(const std::string&)> sink);
// While quiet, log() returns before it formats anything: for a run whose lines nobody reads
// (the game logs a line for every piece it collects). warn() is not affected. Off at start.
void setLogQuiet(bool quiet);
bool isLogQuiet();
// A JSON text as loggableJson() writes it, anything else as loggableUrl() does (see
// engine/base/Redact.h); prefer those two, which say what the text is.
std::string redactSecrets(const std::string& text);

}  // namespace engine
