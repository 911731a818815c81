// Wall-clock time for everything that reads the time of day (lives, throttles, seeds).
// Tests and the simulator set it; set time advances only when told to.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
public:
    // Seconds since the epoch (the system clock unless set).
    static int64_t seconds();
    static int64_t microseconds();
    // From now on the clock reads `micros` and moves only through advance().
    static void setMicroseconds(int64_t micros);
    static void setSeconds(int64_t secs) { setMicroseconds(secs * 1000000); }
    static void advance(double secs);
    // Back to the system clock.
    static void useSystemClock();
    static bool isFixed();
};

}  // namespace engine
