/*
 * Turns the race seed and the spawner's x into one decoration, or none. Spawn first lets the noise
 * decide whether anything appears, then picks a template from its own prefabs or from the level's
 * sets, and last gives the copy the spawner's pose. No step draws on local randomness, which keeps
 * the result repeatable for the same seed and position.
 */
#include "game/race/BackEnvSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/race/BackEnvObject.h"
#include "game/race/BackEnvPool.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"

ENGINE_REGISTER(BackEnvSpawner);

void BackEnvSpawner::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("envSetID", &BackEnvSpawner::envSetID)
        .Field("isIntersected", &BackEnvSpawner::isIntersected)
        .Field("backEnvPrefabs", &BackEnvSpawner::backEnvPrefabs);
}

int BackEnvSpawner::SpawnK(float x) {
    const float scaled = x * 1.754f;
    // Truncation goes towards zero: x = 10 gives 17 and x = -10 gives -17.
    return engine::TruncToInt(scaled);
}

void BackEnvSpawner::Spawn(int seed) {
    const engine::Vector3 here = transform()->position();
    const int k = SpawnK(here.x);
    const int s = engine::WrapAdd(seed, k);
    // The noise is read at seed + 2k while the choice below uses seed + k: seed 100 with k = 17
    // gives 134 and 117. Failing here takes nothing from a pool.
    if (!Passes(Noise(engine::WrapAdd(s, k), PseodoRandom::SeedID::SEED_ABILITY), spawnChance)) return;
    Level* level = GameController::CurrentLevel();
    BackEnvPool* pool = level ? level->backEnvPool.get() : nullptr;
    BackEnvObject* copy = nullptr;
    if (!backEnvPrefabs.empty()) {
        BackEnvObject* prefab = backEnvPrefabs[BackEnvPool::Index(s, static_cast<int>(backEnvPrefabs.size()))].get();
        if (!prefab) return;
        copy = pool ? pool->Get(prefab) : nullptr;
        if (!copy) {
            // A template without a pool: a plain copy, destroyed once it falls behind.
            copy = engine::Instantiate(prefab, pool ? pool->Holder()->transform() : nullptr);
            if (copy) copy->SetFromPool(false);
        }
    } else if (pool) {
        copy = pool->Get(envSetID, s);
    }
    if (!copy) return;
    // Set on each spawn, since a pooled copy may still carry the pose of its previous use.
    copy->transform()->SetPosition(here);
    copy->transform()->SetLocalRotation(transform()->localRotation());
    copy->transform()->SetLocalScale(transform()->localScale());
}
