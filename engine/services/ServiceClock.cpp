/*
 * Gives the services one source of time: a pinned value when there is one, else the system clock.
 * It also turns such a millisecond count into UTC text.
 */
#include "engine/services/ServiceClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {
std::optional<int64_t>& Pinned() {
    static std::optional<int64_t> pinned;
    return pinned;
}
} // namespace

int64_t ServiceClock::NowMs() {
    if (Pinned()) return *Pinned();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void ServiceClock::Override(std::optional<int64_t> nowMs) { Pinned() = nowMs; }

std::string ServiceClock::FormatUtc(int64_t ms) {
    // Floor division, so times before 1970 keep a positive millisecond part.
    int64_t seconds = ms / 1000;
    // The remainder takes the sign of ms: for -1 it is -1 with 0 seconds, which becomes 999 ms and
    // second -1, printed as 1969-12-31T23:59:59.999Z.
    int64_t millis = ms % 1000;
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // tm_year counts from 1900; the limits keep the year within the four digits of the format.
    if (!gmtime_r(&t, &tm) || tm.tm_year + 1900 > 9999 || tm.tm_year + 1900 < 0) return std::to_string(ms) + " ms";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
    return buf;
}

} // namespace engine
