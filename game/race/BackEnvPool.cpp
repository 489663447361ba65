/*
 * Lends out background decorations and takes them back. Awake gathers the templates, both loose
 * and from the sets, builds one pool for each and indexes the sets by id. The two Get overloads
 * differ only in how they find the template; both end in Take, which marks the copy as pooled so
 * that its own ReturnToPool leads back here.
 */
#include "game/race/BackEnvPool.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/foundation/SmartLogger.h"
#include "game/race/BackEnvSet.h"

#include <algorithm>

ENGINE_REGISTER(BackEnvObjectPool);
ENGINE_REGISTER(BackEnvPool);

void BackEnvPool::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("backEnvObjects", &BackEnvPool::backEnvObjects).Field("backEnvSets", &BackEnvPool::backEnvSets);
}

int BackEnvPool::Index(int seed, int count) {
    if (count <= 0) return -1;
    // The remainder takes the sign of the seed: -7 % 3 is -1, which becomes 2.
    const int r = seed % count;
    return r < 0 ? r + count : r;
}

engine::GameObject* BackEnvPool::Holder() {
    if (!backEnvPoolHolder) backEnvPoolHolder = engine::GameObject::Create(kHolderName, transform());
    return backEnvPoolHolder.get();
}

void BackEnvPool::Awake() {
    engine::GameObject* holder = Holder();
    std::vector<BackEnvObject*> templates;
    auto collect = [&](const std::vector<engine::Ref<BackEnvObject>>& list) {
        // Skips empty references and templates already gathered, so a template shared by several
        // sets still gets a single pool.
        for (const engine::Ref<BackEnvObject>& ref : list)
            if (BackEnvObject* t = ref.get(); t && std::find(templates.begin(), templates.end(), t) == templates.end())
                templates.push_back(t);
    };
    collect(backEnvObjects);
    for (const engine::Ref<BackEnvSet>& set : backEnvSets)
        if (BackEnvSet* s = set.get()) collect(s->backEnvObjects);
    backEnvSByIDs.clear();
    // Of two sets with the same id, the later one in the list replaces the earlier.
    for (const engine::Ref<BackEnvSet>& set : backEnvSets)
        if (BackEnvSet* s = set.get()) backEnvSByIDs[s->setID] = s->backEnvObjects;
    backEnvObjectPool = Pools::PoolList<BackEnvObjectPool, BackEnvObject>(templates, holder, kFill, kLimit);
}

BackEnvObject* BackEnvPool::Take(BackEnvObject* prefab) {
    BackEnvObjectPool* pool = backEnvObjectPool.GetPoolByPrefab(prefab);
    if (!pool) return nullptr;
    BackEnvObject* copy = pool->GetObject(Holder()->transform());
    if (copy) copy->SetFromPool(true);
    return copy;
}

BackEnvObject* BackEnvPool::Get(int group, int seed) {
    // The drawn position is then looked up as a set id, so this draw relies on ids running from 0
    // to the set count less one. With seed 7, two sets and three templates in the chosen set, it
    // takes set 1 and template 1.
    if (group == -1) group = Index(seed, static_cast<int>(backEnvSets.size()));
    auto it = backEnvSByIDs.find(group);
    if (it == backEnvSByIDs.end() || it->second.empty()) {
        SmartLogger::LogError("BackEnvPool \"" + name() + "\": no decoration set " + std::to_string(group));
        return nullptr;
    }
    BackEnvObject* prefab = it->second[Index(seed, static_cast<int>(it->second.size()))].get();
    if (!prefab) {
        SmartLogger::LogError("BackEnvPool \"" + name() + "\": set " + std::to_string(group) +
                              " lists a lost template");
        return nullptr;
    }
    return Take(prefab);
}

BackEnvObject* BackEnvPool::Get(BackEnvObject* prefab) { return prefab ? Take(prefab) : nullptr; }

void BackEnvPool::ReturnToPool(BackEnvObject* obj) {
    if (!obj) return;
    BackEnvObjectPool* pool = backEnvObjectPool.GetPoolByObject(obj);
    if (!pool) {
        engine::Object::Destroy(obj->gameObject());
        return;
    }
    pool->AddToPool(obj);
}
