#pragma once

#include "game/race/CoinPatern.h"

// A straight run lineSize × factor units long per period.
class CoinLinePatern : public CoinPatern {
public:
    float lineSize = 2.0f;

    bool YShift(engine::Vector3& p, float factor) override;
    void ComputePeriodData(float beginPeriodPoint, float factor, int periods) override;
};
