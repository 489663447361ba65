#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// Wall-clock time for the local services, in milliseconds since the Unix epoch (UTC). Tests pin it, so
// due times and event stamps are exact and nobody waits on the real clock.
class ServiceClock {
public:
    static int64_t NowMs();
    // Pins the clock (tests); none returns it to the system clock.
    static void Override(std::optional<int64_t> nowMs);

    // "2024-05-01T12:30:05.250Z". Times outside the calendar's range print as "<ms> ms".
    static std::string FormatUtc(int64_t ms);
};

} // namespace engine
