#pragma once

#include "game/race/EnvObject.h"

#include <vector>

// A container with no presence test of its own: hands each child a seed of its own, derived from its
// place in the list.
class EnvObjectBucket : public EnvObject {
    ENGINE_CLASS(EnvObjectBucket, EnvObject)

public:
    std::vector<engine::Ref<EnvObject>> envObjects;

    // Child i gets seed + 1237 × (i + 1).
    void Spawn(int seed) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
