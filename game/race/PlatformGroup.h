#pragma once

#include "engine/core/Component.h"
#include "game/race/Platform.h"

#include <cstdint>
#include <string>
#include <vector>

// The platform templates a chain cell draws from.
class PlatformGroup : public engine::Component {
    ENGINE_CLASS(PlatformGroup, engine::Component)

public:
    std::string Name;
    std::vector<engine::Ref<Platform>> platforms;

    // platforms[trunc(noise(seed, SEED_PLATFORM) × m) mod m]; none (logged) for an empty group.
    Platform* GetPrefabePlane(int64_t seed) const;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
