#pragma once

#include "game/race/EnvObject.h"

#include <cstdint>
#include <vector>

// Picks one of several road objects: one of its own children, shown in place, or a template, placed
// from the pools at the spawner's point.
class EnvObjectSpawner : public EnvObject {
    ENGINE_CLASS(EnvObjectSpawner, EnvObject)

public:
    // Direct children of the spawner or templates outside it.
    std::vector<engine::Ref<EnvObject>> envObjects;
    // Indices into envObjects; repeating one raises its weight. Empty: all equally likely.
    std::vector<int> chances;

    void Spawn(int seed) override;
    EnvObject* GetPrefab(int64_t seed) const;
    // Hides every direct child.
    void DisableChildEnvInstance();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
