#pragma once

#include "game/race/CoinPatern.h"

// A straight run that never ends: a straight-only rail's own pattern.
class CoinInfinityLinePatern : public CoinPatern {
public:
    bool YShift(engine::Vector3&, float) override { return true; }
};
