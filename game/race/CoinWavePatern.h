#pragma once

#include "game/race/CoinPatern.h"

// Humps of |sin| over the rail, π ÷ factor units each; the run ends at the first trough past its end.
class CoinWavePatern : public CoinPatern {
public:
    float prevY = 0.0f;

    bool YShift(engine::Vector3& p, float factor) override;
    void ComputePeriodData(float beginPeriodPoint, float factor, int periods) override;
};
