#pragma once

namespace server {

// The server loop's own load: the share of wall time it spends working rather than waiting for the
// network, over roughly the last second (an average that forgets older seconds quickly).
class LoadMeter {
public:
    // Adds a stretch of busy time that ended at now (seconds on the server's clock).
    void AddBusy(double seconds) { busy_ += seconds; }
    // Closes the current window when it is old enough; cheap to call every pass of the loop.
    void Update(double now);
    double Load() const { return load_; }

private:
    static constexpr double kWindow = 0.25;
    double windowStart_ = -1;
    double busy_ = 0;
    double load_ = 0;
};

} // namespace server
