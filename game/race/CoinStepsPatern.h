#pragma once

#include "game/race/CoinLinePatern.h"

// A straight run that climbs in steps of 0.5 over each unit of x, steps at a time.
class CoinStepsPatern : public CoinLinePatern {
public:
    int steps = 3;

    explicit CoinStepsPatern(int steps = 3) : steps(steps) {}
    bool YShift(engine::Vector3& p, float factor) override;
};
