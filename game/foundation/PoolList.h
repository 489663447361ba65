#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/foundation/PoolObject.h"
#include "game/foundation/PrefabRef.h"
#include "game/foundation/SmartLogger.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Pools {

// One pool per template: T is the pool type (a PoolObject of K), K the templates' component type. The
// pools are components on a holder object; the list belongs to whoever made it.
template <class T, class K> class PoolList {
public:
    // The pools in the order they were made.
    std::vector<engine::Ref<T>> poolList;
    // The pool of each template, keyed by the template's instance id (ids are never reused).
    std::unordered_map<uint64_t, engine::Ref<T>> dictPool;
    // The templates in the order they were registered; prefabs[i] is the template of poolList[i].
    std::vector<engine::Ref<K>> prefabs;

    PoolList() = default;

    // A pool per template, each limited to maxPoolSize and filled with defpoolSize copies under the
    // holder. A template given twice is logged and skipped: its first pool stays the one found.
    PoolList(const std::vector<K*>& templates, engine::GameObject* holder, int defpoolSize, int maxPoolSize) {
        for (K* prefab : templates) Register(prefab, holder, defpoolSize, maxPoolSize);
    }
    PoolList(K* prefab, engine::GameObject* holder, int defpoolSize, int maxPoolSize) {
        Register(prefab, holder, defpoolSize, maxPoolSize);
    }

    // A further pool for prefab, filled with exactly one copy whatever the limit. A template already
    // mapped is mapped to the new pool; the earlier one stays in the list but is no longer found by template.
    T* AddPool(K* prefab, engine::GameObject* holder, int maxPoolSize) {
        if (!prefab || !holder) {
            SmartLogger::LogError("Pools: a pool needs a template and a holder object");
            return nullptr;
        }
        prefabs.emplace_back(prefab);
        T* made = holder->AddComponent<T>();
        poolList.emplace_back(made);
        made->poolSize = maxPoolSize;
        made->FillPool(1, holder->transform(), prefab);
        dictPool[prefab->GetInstanceID()] = made;
        return made;
    }

    // The pool of that template, or none.
    T* GetPoolByPrefab(const K* prefab) const {
        if (!prefab) return nullptr;
        auto it = dictPool.find(prefab->GetInstanceID());
        return it == dictPool.end() ? nullptr : it->second.get();
    }

    // The pool of the template the copy was made from. A copy that no pool made (no PrefabRef) is an
    // error: logged, none given.
    T* GetPoolByObject(const K* obj) const {
        if (!obj) {
            SmartLogger::LogError("Pools: no object to find a pool for");
            return nullptr;
        }
        PrefabRef* mark = obj->gameObject()->template GetComponent<PrefabRef>();
        if (!mark) {
            SmartLogger::LogError("Pools: \"" + obj->name() + "\" was not made by a pool (no PrefabRef)");
            return nullptr;
        }
        const K* prefab = dynamic_cast<const K*>(mark->prefab.get());
        if (!prefab) {
            SmartLogger::LogError("Pools: the template of \"" + obj->name() + "\" is gone or of another type");
            return nullptr;
        }
        return GetPoolByPrefab(prefab);
    }

    // A pool drawn with the engine's generator (so the choice differs between phones). None, logged,
    // when the list is empty.
    T* GetRandomPool() const {
        if (poolList.empty() || prefabs.empty()) {
            SmartLogger::LogError("Pools: a random pool of an empty list");
            return nullptr;
        }
        int index = engine::Random::Range(0, static_cast<int>(poolList.size()));
        if (index >= static_cast<int>(prefabs.size())) return nullptr;
        return GetPoolByPrefab(prefabs[index].get());
    }

    // The pool of the first registered template, or none when the list is empty.
    T* GetPool() const { return prefabs.empty() ? nullptr : GetPoolByPrefab(prefabs.front().get()); }

    // poolList[poolID]; an index outside the list is logged and gives none.
    T* GetPool(int poolID) const {
        if (poolID < 0 || poolID >= static_cast<int>(poolList.size())) {
            SmartLogger::LogError("Pools: pool " + std::to_string(poolID) + " of a list of " +
                                  std::to_string(poolList.size()));
            return nullptr;
        }
        return poolList[poolID].get();
    }

    int Length() const { return static_cast<int>(poolList.size()); }

    // The index of the first registration of prefab; the number of templates when it has none.
    int GetPoolIDByPrefab(const K* prefab) const {
        for (size_t i = 0; i < prefabs.size(); ++i)
            if (prefabs[i].get() == prefab) return static_cast<int>(i);
        return static_cast<int>(prefabs.size());
    }

    // Empties the store of every pool found by template; the pools stay registered and usable.
    void Clear() {
        for (auto& [id, pool] : dictPool)
            if (T* p = pool.get()) p->ClearPool();
    }

    // A pool on the holder, limited and filled under the holder, registered nowhere.
    static T* Create(K* prefab, engine::GameObject* holder, int defPoolSize, int maxPoolSize) {
        if (!holder) {
            SmartLogger::LogError("Pools: a pool needs a holder object");
            return nullptr;
        }
        T* made = holder->AddComponent<T>();
        made->poolSize = maxPoolSize;
        made->FillPool(defPoolSize, holder->transform(), prefab);
        return made;
    }

private:
    // The limit is set before the filling, so a fill above it keeps only maxPoolSize copies.
    void Register(K* prefab, engine::GameObject* holder, int defpoolSize, int maxPoolSize) {
        if (!prefab || !holder) {
            SmartLogger::LogError("Pools: a pool needs a template and a holder object");
            return;
        }
        if (dictPool.count(prefab->GetInstanceID())) {
            SmartLogger::LogError("Pools: the template \"" + prefab->name() +
                                  "\" is listed twice; its first pool is kept");
            return;
        }
        T* made = holder->AddComponent<T>();
        poolList.emplace_back(made);
        prefabs.emplace_back(prefab);
        made->poolSize = maxPoolSize;
        made->FillPool(defpoolSize, holder->transform(), prefab);
        dictPool[prefab->GetInstanceID()] = made;
    }
};

} // namespace Pools
