/*
 * Picks a chain cell's platform template by seeded noise; an empty group yields null, on which the
 * chain stops.
 */
#include "game/race/PlatformGroup.h"

#include "engine/core/Reflect.h"
#include "game/foundation/SmartLogger.h"

ENGINE_REGISTER(PlatformGroup);

void PlatformGroup::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("Name", &PlatformGroup::Name).Field("platforms", &PlatformGroup::platforms);
}

Platform* PlatformGroup::GetPrefabePlane(int64_t seed) const {
    if (platforms.empty()) {
        SmartLogger::LogError("PlatformGroup \"" + name() + "\" holds no platform");
        return nullptr;
    }
    double r = PseodoRandom::NoiseX01(seed, PseodoRandom::SeedID::SEED_PLATFORM);
    // Four templates and noise 0.6 give 2.4, so index 2. An unset entry comes back as null too.
    return platforms[EnvObject::NoiseIndex(r, static_cast<int>(platforms.size()))].get();
}
