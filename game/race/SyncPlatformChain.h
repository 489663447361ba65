#pragma once

#include "game/race/PlatformChain.h"

// A platform chain whose cells may be networked road objects: those cells are requested from the room
// (all with the chain's own seed) instead of being laid from the pools.
class SyncPlatformChain : public PlatformChain {
    ENGINE_CLASS(SyncPlatformChain, PlatformChain)

public:
    int seed = 0; // of the last spawn

    void Spawn(int seed) override;
    Platform* SpawnInCell(Platform* platformPrefab, engine::Vector2 chainPointer, Platform* prevPlatform,
                          bool isCentered) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
