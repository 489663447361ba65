#pragma once

#include "engine/core/Vector2.h"
#include "game/race/ChainCellInfo.h"
#include "game/race/EnvObject.h"

#include <vector>

class Platform;

// A run of pooled platforms laid cell by cell on a half-unit grid, each drawn from its cell's group.
class PlatformChain : public EnvObject {
    ENGINE_CLASS(PlatformChain, EnvObject)

public:
    std::vector<ChainCellInfo> chain;
    bool isItLooped = false;
    engine::Vector2 loopedShift; // nothing reads it
    int maxChainLenght = 5;
    // Offset of the first cell from the chain's grid origin.
    engine::Vector2 firstShift;

    // Lays the chain when noise(seed + trunc(x), SEED_PLATFORM) passes; the chain object itself is not
    // changed either way.
    void Spawn(int seed) override;
    // A pooled copy of the template placed on the cell point, built and recycled as it falls behind.
    virtual Platform* SpawnInCell(Platform* platformPrefab, engine::Vector2 chainPointer, Platform* prevPlatform,
                                  bool isCentered);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
