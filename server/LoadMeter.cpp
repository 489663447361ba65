#include "server/LoadMeter.h"

#include <algorithm>

namespace server {

void LoadMeter::Update(double now) {
    if (windowStart_ < 0) {
        windowStart_ = now;
        busy_ = 0;
        return;
    }
    const double span = now - windowStart_;
    if (span < kWindow) return;
    const double sample = std::clamp(busy_ / span, 0.0, 1.0);
    // Four windows make a second; each new one weighs a third so a burst shows within one window.
    load_ = load_ + (sample - load_) / 3.0;
    if (sample > load_) load_ = sample; // rising load is believed at once, falling load slowly
    windowStart_ = now;
    busy_ = 0;
}

} // namespace server
