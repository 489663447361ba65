#pragma once

#include <cstdint>
#include <vector>

// Deterministic noise shared by every client of a race: a pure integer hash of a position-like
// number and one of the seed slots installed at the race start. Equal inputs give equal doubles
// on every client, bit for bit.
class PseodoRandom {
public:
    enum class SeedID : int32_t {
        SEED_ROAD = 0,
        SEED_ABILITY = 1,
        SEED_COIN = 2,
        SEED_OBSTACLE = 3,
        SEED_PLATFORM = 4,
        SEED_SPAWN = 5,
    };

    // Installs the race's seeds (at least seven values; a shorter array is refused and logged).
    static void SetSeed(std::vector<int32_t> seeds);
    // A double in [0, 1) for x and the slot.
    static double NoiseX01(int64_t x, SeedID seedID);

    static const std::vector<int32_t>& seeds() { return seeds_; }
    static int64_t upperSeed() { return upperSeed_; }
    static int64_t downSeed() { return downSeed_; }
    // Back to the program-start state (tests).
    static void Reset();

private:
    static inline std::vector<int32_t> seeds_{164, 5773, 5462, 9237, 3659, 2347, 134};
    static inline int64_t upperSeed_ = 0;
    static inline int64_t downSeed_ = 0;
};
