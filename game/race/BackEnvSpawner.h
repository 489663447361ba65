#pragma once

#include "engine/core/Object.h"
#include "game/race/EnvObject.h"

#include <vector>

class BackEnvObject;

// Places one background decoration where it stands, drawn from the race noise at its position, so that
// every client shows the same decoration in the same place.
class BackEnvSpawner : public EnvObject {
    ENGINE_CLASS(BackEnvSpawner, EnvObject)

public:
    int envSetID = -1; // -1: the seed chooses the set as well
    bool isIntersected = true;
    // When not empty, drawn from instead of the level's sets.
    std::vector<engine::Ref<BackEnvObject>> backEnvPrefabs;

    bool IsIntersected() const { return isIntersected; }
    // k = trunc(x × 1.754) of the spawner's position, and s = seed + k, both wrapping at 32 bits.
    static int SpawnK(float x);
    static int SpawnS(int seed, float x) { return engine::WrapAdd(seed, SpawnK(x)); }

    void Spawn(int seed) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
