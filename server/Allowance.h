#pragma once

#include <algorithm>

namespace server {

// A client's allowance of work: units refill at a steady rate up to a burst of twice that. A message is
// let in while at least one unit is left; what it costs beyond is charged once the cost is known (after
// decoding, after the work), and a client in debt waits until the refill covers it.
class Allowance {
public:
    void Reset(double perSecond, double now) {
        rate_ = std::max(1.0, perSecond);
        tokens_ = 2.0 * rate_;
        at_ = now;
    }
    // Refills, then takes cost if at least one unit is there; false (nothing taken) otherwise.
    bool Take(double cost, double now) {
        tokens_ = std::min(2.0 * rate_, tokens_ + std::max(0.0, now - at_) * rate_);
        at_ = now;
        if (tokens_ < 1.0) return false;
        tokens_ -= cost;
        return true;
    }
    void Charge(double cost) { tokens_ -= cost; }
    double Balance() const { return tokens_; }

private:
    double rate_ = 1;
    double tokens_ = 0;
    double at_ = 0;
};

} // namespace server
