#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

// A span of 100-ns ticks, the unit of saved dates.
using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

// A moment as 100-ns ticks since 0001-01-01 00:00, the form dates are saved in (a decimal text of the
// ticks, never locale-dependent). Valid moments lie in [0, kMaxTicks].
struct DateTime {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999; // 9999-12-31 23:59:59.9999999

    int64_t ticks = 0;

    static constexpr DateTime FromUnixSeconds(int64_t seconds) { return {kUnixEpochTicks + seconds * kTicksPerSecond}; }
    // The moment d + span; false (out untouched) when it would leave the valid range.
    static bool TryAdd(DateTime d, TimeSpan span, DateTime& out);

    friend constexpr TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.ticks - b.ticks); }
    friend constexpr auto operator<=>(DateTime a, DateTime b) = default;
};

// The device's clocks. Tests replace them, so timed rules (a daily window, a video wait) run as tables of
// moments instead of waiting on the wall clock.
class DeviceClock {
public:
    static DateTime UtcNow();
    // The device's local time: UTC moved by the zone's offset.
    static DateTime LocalNow();
    // Both clocks from the given sources (none keeps the device's).
    static void Set(std::function<DateTime()> utc, std::function<DateTime()> local);
    static void Reset() { Set(nullptr, nullptr); }
};

} // namespace engine
