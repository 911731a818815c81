/*
 * Reads either the system clock or a set time kept in file-wide variables, which advance() moves
 * only after setMicroseconds() has fixed it.
 */
#include "engine/base/Clock.h"

#include <chrono>

namespace engine {

namespace {
bool fixed = false;
int64_t fixedMicros = 0;
double fraction = 0;
}  // namespace

int64_t Clock::microseconds() {
    if (fixed) return fixedMicros;
    using namespace std::chrono;
    return duration_cast<std::chrono::microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t Clock::seconds() { return microseconds() / 1000000; }

void Clock::setMicroseconds(int64_t micros) {
    fixed = true;
    fixedMicros = micros;
    // A remainder from earlier steps must not leak into the new time.
    fraction = 0;
}

void Clock::advance(double secs) {
    if (!fixed) return;
    // Keep sub-microsecond remainders so 30 frames of 1/30 s make exactly one second.
    double us = secs * 1e6 + fraction;
    // At 1/30 s the first step adds 33333 and carries about 0.33.
    int64_t whole = static_cast<int64_t>(us);
    fraction = us - static_cast<double>(whole);
    fixedMicros += whole;
}

void Clock::useSystemClock() { fixed = false; }
bool Clock::isFixed() { return fixed; }

}  // namespace engine
