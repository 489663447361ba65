/*
 * Decides from seed and position whether to place anything, then which entry. A chosen child is
 * switched on where it stands; a template is copied from the pools, moved to the spawner's x and
 * y, built, and left to recycle itself.
 */
#include "game/race/EnvObjectSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/foundation/SmartLogger.h"

ENGINE_REGISTER(EnvObjectSpawner);

void EnvObjectSpawner::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("envObjects", &EnvObjectSpawner::envObjects).Field("chances", &EnvObjectSpawner::chances);
}

void EnvObjectSpawner::DisableChildEnvInstance() {
    for (engine::Transform* child : transform()->children()) child->gameObject()->SetActive(false);
}

void EnvObjectSpawner::Spawn(int seed) {
    // Hiding comes before the presence test, so a failed test leaves no child showing from an
    // earlier build.
    DisableChildEnvInstance();
    engine::Vector3 here = transform()->position();
    int s = PositionSeed(seed, here.x);
    if (!Passes(Noise(s, PseodoRandom::SeedID::SEED_SPAWN), spawnChance)) return;
    EnvObject* chosen = GetPrefab(engine::WrapMul(s, 47));
    if (!chosen) return;
    if (chosen->transform()->parent() == transform()) {
        chosen->gameObject()->SetActive(true);
        chosen->Spawn(s);
        return;
    }
    EnvObject* copy = chosen->GetFromPool();
    if (!copy) return;
    float z = copy->transform()->position().z;
    // The copy keeps its own z. It is moved before its Spawn because a build may derive its seed
    // from the position, as this one does.
    copy->transform()->SetPosition({here.x, here.y, z});
    copy->Spawn(s);
    copy->SetAutoDestroy(true);
}

EnvObject* EnvObjectSpawner::GetPrefab(int64_t seed) const {
    const int count = static_cast<int>(envObjects.size());
    if (count == 0) {
        SmartLogger::LogError("EnvObjectSpawner \"" + name() + "\" lists no object");
        return nullptr;
    }
    double r = PseodoRandom::NoiseX01(seed, PseodoRandom::SeedID::SEED_PLATFORM);
    int index = NoiseIndex(r, count);
    if (!chances.empty()) {
        // With chances {0, 0, 2} and noise 0.5 the slot is 1, which names entry 0; that entry
        // holds two of the three slots.
        int j = chances[NoiseIndex(r, static_cast<int>(chances.size()))];
        if (j < 0) {
            SmartLogger::LogError("EnvObjectSpawner \"" + name() + "\": a negative chance index " + std::to_string(j));
            return nullptr;
        }
        index = j % count; // an index past the list wraps
    }
    EnvObject* chosen = envObjects[index].get();
    if (!chosen)
        SmartLogger::LogError("EnvObjectSpawner \"" + name() + "\": entry " + std::to_string(index) + " is missing");
    return chosen;
}
