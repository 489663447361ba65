/*
 * Hashes an integer position with a stored seed, so the same seeds, slot and position give the
 * same value, from 0 up to but not including 1.
 */
#include "game/foundation/PseodoRandom.h"

#include "game/foundation/SmartLogger.h"

#include <cmath>
#include <string>

void PseodoRandom::SetSeed(std::vector<int32_t> seeds) {
    if (seeds.size() < 7) {
        SmartLogger::LogError("PseodoRandom.SetSeed: " + std::to_string(seeds.size()) +
                              " seeds given, seven needed; the old seeds stay");
        return;
    }
    seeds_ = std::move(seeds);
    int64_t s = seeds_[0];
    // A first seed of 164 gives 64 and 64, while 30 gives 30 and -70, as the remainder keeps the
    // sign.
    upperSeed_ = s % 100;
    downSeed_ = (s - 100) % 100;
}

double PseodoRandom::NoiseX01(int64_t x, SeedID seedID) {
    auto slot = static_cast<size_t>(seedID);
    if (slot >= seeds_.size()) {
        SmartLogger::LogError("PseodoRandom.NoiseX01: no seed slot " + std::to_string(slot));
        return 0.0;
    }
    // 32-bit wrapping arithmetic, done in unsigned.
    uint32_t lowX = static_cast<uint32_t>(x);
    uint32_t a = static_cast<uint32_t>(downSeed_) + lowX;
    uint32_t n = static_cast<uint32_t>(upperSeed_) + static_cast<uint32_t>(seeds_[slot]) + (a << 13);
    n ^= lowX;
    uint32_t h = n * (n * n * 15731u + 789221u) + 1376312589u;
    uint32_t m = h & 0x7FFFFFFFu;
    // m / 2^30 lies in [0, 2), so v lies in (-1, 1]; fmod turns exactly 1 (m = 0) into 0.
    double v = 1.0 - static_cast<double>(m) / 1073741824.0;
    return std::fmod(std::fabs(v), 1.0);
}

void PseodoRandom::Reset() {
    seeds_ = {164, 5773, 5462, 9237, 3659, 2347, 134};
    // Set directly, not derived: SetSeed with this list would make both 64.
    upperSeed_ = 0;
    downSeed_ = 0;
}
