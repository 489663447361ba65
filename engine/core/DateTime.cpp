#include "engine/core/DateTime.h"

#include <ctime>

namespace engine {

namespace {
std::function<DateTime()>& UtcSource() {
    static std::function<DateTime()> source;
    return source;
}
std::function<DateTime()>& LocalSource() {
    static std::function<DateTime()> source;
    return source;
}
} // namespace

bool DateTime::TryAdd(DateTime d, TimeSpan span, DateTime& out) {
    const int64_t s = span.count();
    if (d.ticks < 0 || d.ticks > kMaxTicks) return false;
    if (s > 0 ? s > kMaxTicks - d.ticks : s < -d.ticks) return false;
    out.ticks = d.ticks + s;
    return true;
}

DateTime DeviceClock::UtcNow() {
    if (UtcSource()) return UtcSource()();
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return {DateTime::kUnixEpochTicks + std::chrono::duration_cast<TimeSpan>(since).count()};
}

DateTime DeviceClock::LocalNow() {
    if (LocalSource()) return LocalSource()();
    const DateTime utc = UtcNow();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {utc.ticks + static_cast<int64_t>(local.tm_gmtoff) * DateTime::kTicksPerSecond};
}

void DeviceClock::Set(std::function<DateTime()> utc, std::function<DateTime()> local) {
    UtcSource() = std::move(utc);
    LocalSource() = std::move(local);
}

} // namespace engine
