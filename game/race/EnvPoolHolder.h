#pragma once

#include "engine/core/GameObject.h"
#include "game/foundation/PoolList.h"
#include "game/foundation/PoolObject.h"
#include "game/foundation/Singleton.h"
#include "game/race/EnvObject.h"

// The pool type of road objects: one per template.
class EnvObjectPool : public Pools::PoolObject<EnvObject> {
    ENGINE_CLASS(EnvObjectPool, Pools::PoolObject<EnvObject>)
};

// The road objects' pools, kept for the whole run on "EnvHolder" under the game controller's object.
// Each template's pool keeps at most 3 idle copies.
class EnvPoolHolder : public Singleton<EnvPoolHolder> {
    ENGINE_CLASS(EnvPoolHolder, Singleton<EnvPoolHolder>)

public:
    static constexpr int kIdleCopies = 3;

    engine::Ref<engine::GameObject> envHolder;
    Pools::PoolList<EnvObjectPool, EnvObject> backEnvObjectPool;

    // A copy of the template: the oldest idle one, activated, or a new one under "EnvHolder".
    EnvObject* Get(EnvObject* prefab);
    // Back into its template's pool (deactivated), or destroyed when that pool is full or unknown.
    void ReturnToPool(EnvObject* obj);
    // Every idle copy destroyed, then every copy under "EnvHolder", the active ones included; the pools
    // stay registered.
    void Clear();

    void AfterInitInstance() override;
    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::GameObject* Holder();
};
