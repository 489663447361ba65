#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/foundation/PoolList.h"
#include "game/foundation/PoolObject.h"
#include "game/race/BackEnvObject.h"

#include <map>
#include <vector>

class BackEnvSet;

// The pool type of decorations: one per template.
class BackEnvObjectPool : public Pools::PoolObject<BackEnvObject> {
    ENGINE_CLASS(BackEnvObjectPool, Pools::PoolObject<BackEnvObject>)
};

// The level's decorations: a pool per template (one copy made at once, at most five kept idle) under
// "BackEnvPoolHolder", and the sets that spawners draw from by id.
class BackEnvPool : public engine::Component {
    ENGINE_CLASS(BackEnvPool, engine::Component)

public:
    static constexpr const char* kHolderName = "BackEnvPoolHolder";
    static constexpr int kFill = 1;
    static constexpr int kLimit = 5;

    std::vector<engine::Ref<BackEnvObject>> backEnvObjects;
    std::vector<engine::Ref<BackEnvSet>> backEnvSets;
    engine::Ref<engine::GameObject> backEnvPoolHolder;
    Pools::PoolList<BackEnvObjectPool, BackEnvObject> backEnvObjectPool;
    std::map<int, std::vector<engine::Ref<BackEnvObject>>> backEnvSByIDs;

    // A pooled decoration of the set (-1: the set is drawn by the seed too), the template chosen by the
    // seed; none, logged, for a set that does not exist or holds nothing.
    BackEnvObject* Get(int group, int seed);
    // A pooled copy of the template; none when it has no pool.
    BackEnvObject* Get(BackEnvObject* prefab);
    void ReturnToPool(BackEnvObject* obj);
    // The holder the copies live under (made on first need).
    engine::GameObject* Holder();

    // A choice of an index by a possibly negative seed: the non-negative remainder, alike on every client.
    static int Index(int seed, int count);

    void Awake() override;
    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    BackEnvObject* Take(BackEnvObject* prefab);
};
