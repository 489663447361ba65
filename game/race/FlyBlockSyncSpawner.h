#pragma once

#include "engine/core/Vector3.h"
#include "game/race/EnvSyncSpawner.h"

// Requests a moving platform, handing its path and speed to the created object.
class FlyBlockSyncSpawner : public EnvSyncSpawner {
    ENGINE_CLASS(FlyBlockSyncSpawner, EnvSyncSpawner)

public:
    engine::Vector3 moveFrom; // relative to the platform's start position
    engine::Vector3 moveTo;
    float speed = 0.01f; // distance per sixtieth of a second

    void Spawn(int seed) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
