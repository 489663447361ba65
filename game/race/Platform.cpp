/*
 * Shows a piece of ground with its road objects, either through Spawn's chance test or directly
 * through Build, as a chain does after placing a copy.
 */
#include "game/race/Platform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER(Platform);

void Platform::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("type", &Platform::type)
        .Field("startPoint", &Platform::startPoint)
        .Field("endPoint", &Platform::endPoint)
        .Field("envObjects", &Platform::envObjects);
}

void Platform::Spawn(int seed) {
    int s = PositionSeed(seed, transform()->position().x);
    if (Passes(Noise(s, PseodoRandom::SeedID::SEED_SPAWN), spawnChance))
        Build(false);
    else
        gameObject()->SetActive(false);
}

void Platform::_setAutoDestroy(bool value) { EnvObject::_setAutoDestroy(value); }

void Platform::Build(bool isAutoDestroy) {
    // Children draw by their own positions, so the platform must already stand in its final place.
    // Empty links are skipped.
    for (const engine::Ref<EnvObject>& child : envObjects)
        if (EnvObject* c = child.get()) c->Spawn(0);
    gameObject()->SetActive(true);
    if (isAutoDestroy) SetAutoDestroy(true);
}
