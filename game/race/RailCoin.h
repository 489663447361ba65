#pragma once

#include "game/race/RailAbstract.h"

#include <memory>

class CoinPatern;

// A rail that lays a coin every 0.5 units along its height curve, in runs shaped by coin patterns with
// gaps between them. Whether it lays coins, and the kind and length of every run, come from the shared
// race noise, so every client lays the same coins. A rail close behind the previous one first finishes
// that rail's run, sliding from its last height to its own start.
class RailCoin : public RailAbstract {
    ENGINE_CLASS(RailCoin, RailAbstract)

public:
    static inline float railSpawnStep = 0.5f;
    static inline float periodRange = 5.0f;
    static inline float maxRailBlendDst = 5.0f;
    static inline int maxPeriodsPerPatern = 3;

    bool linePaternOnly = false;
    bool blendWithPrevRail = true;
    bool useLastSpawnAsEnd = true;
    float lastSpawnedDuration = 0.0f;
    float lastY = 0.0f;
    float paternFactor = 0.9f;
    CoinPatern* coinPatern = nullptr; // a shared pattern, or ownPatern
    int randomPeriod = 0;

    void Spawn(int seed) override;
    float End() const override;

    void GenerateCoin(RailCoin* prevRail);
    void ComputeTailPatern(float& x, RailCoin* prevRail);
    void ComputeCoinPeriods(float& x);
    void ComputePatern(float& x);
    void SpawnCoin(engine::Vector3 pos);

    RailCoin();
    ~RailCoin() override;
    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    // A straight-only rail's own never-ending pattern.
    std::unique_ptr<CoinPatern> ownPatern_;
};
