#pragma once

#include "engine/core/Vector3.h"

#include <array>
#include <memory>

// The shape of one run of coins on a coin rail: from its begin point it shifts each coin's height and
// tells whether the run goes on. Three shared instances serve every rail (straight, wave, steps); each
// GetPatern resets the one it hands out.
class CoinPatern {
public:
    virtual ~CoinPatern() = default;

    float beginPeriodPoint = 0.0f; // world x
    float endPeriodPoint = 0.0f;   // world x
    float factor = 1.0f;
    int periods = 1;

    // Shifts p and tells whether the run goes on at p.
    virtual bool YShift(engine::Vector3& p, float factor) = 0;
    virtual void ComputePeriodData(float beginPeriodPoint, float factor, int periods);
    virtual float EndPeriodPoint() const { return endPeriodPoint; }

    float ShifterByBeginPeriod(float x) const { return x - beginPeriodPoint; }

    static constexpr int kPaternCount = 3;
    // The shared pattern at paternID mod 3 (negative ids counted from the end), reset for a run.
    static CoinPatern* GetPatern(int paternID, float beginPeriodPoint, float factor, int periods);
    static CoinPatern* GetLinePatern(float beginPeriodPoint, float factor, int periods) {
        return GetPatern(0, beginPeriodPoint, factor, periods);
    }
    // [0] the straight run (linePatern), [1] the wave, [2] the steps.
    static const std::array<CoinPatern*, kPaternCount>& CoinPaternArray();
    static CoinPatern* linePatern() { return CoinPaternArray()[0]; }
};
