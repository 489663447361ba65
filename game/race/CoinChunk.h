#pragma once

#include "game/race/Platform.h"

// A platform whose children are coins.
class CoinChunk : public Platform {
    ENGINE_CLASS(CoinChunk, Platform)

public:
    // The coins' level (the coins' own CoinLevel values); nothing here reads it.
    int coinLevel = 0;
    int CoinLevel() const { return coinLevel; }

    void Build(bool isAutoDestroy) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
