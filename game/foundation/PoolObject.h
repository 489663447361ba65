#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/render/Renderer.h"
#include "game/foundation/PoolInterface.h"
#include "game/foundation/PrefabRef.h"
#include "game/foundation/SmartLogger.h"

#include <deque>
#include <string>

namespace Pools {

// A pool of copies of one template, handled through their component T. The store is first in, first out:
// the copy returned earliest is taken first. Concrete pools are empty subclasses declared with
// ENGINE_CLASS(XPool, Pools::PoolObject<X>) and registered like any component.
template <class T> class PoolObject : public PoolInterface {
    ENGINE_CLASS_TEMPLATE(PoolObject, PoolInterface, PoolObject::ClassName().c_str())

public:
    engine::Ref<T> prefab;
    // The stored copies, all inactive, oldest first.
    std::deque<engine::Ref<T>> pool;
    // The template's width, kept from the first GetDefaultSize.
    float defaultSize = 0.0f;
    bool isDefSizeSet = false;

    // Replaces the template (it must carry a T) and adds filledSize copies; copies past poolSize are made
    // and destroyed at once, as a return to a full store would.
    void FillPool(int filledSize, engine::Transform* parent, engine::Component* newPrefab) override {
        T* t = dynamic_cast<T*>(newPrefab);
        if (!t) {
            SmartLogger::LogError(
                "Pools: " + ClassName() + " cannot be filled from " +
                (newPrefab ? "\"" + newPrefab->name() + "\", which is not a pooled type" : std::string("no template")));
            return;
        }
        prefab = t;
        for (int i = 0; i < filledSize; ++i) {
            T* copy = MakeCopy(parent);
            if (!copy) return;
            AddToPool(copy);
        }
    }

    void ClearPool() override {
        for (const engine::Ref<T>& stored : pool)
            if (T* t = stored.get()) engine::Object::Destroy(t->gameObject());
        pool.clear();
    }

    // The oldest stored copy, activated, where and as it was stored; with none stored, a new copy under
    // parent, active when the template is. None only when the template itself is gone.
    T* GetObject(engine::Transform* parent) {
        while (!pool.empty()) {
            engine::Ref<T> front = pool.front();
            pool.pop_front();
            // A stored copy destroyed by someone else (with its parent, say) is passed over.
            if (T* t = front.get(); t && !t->gameObject()->IsDestroyPending()) {
                FixBeforeGet(t);
                return t;
            }
        }
        return MakeCopy(parent);
    }

    // Stores the copy, deactivated, or destroys it when the store is full. Each copy is returned once.
    void AddToPool(T* obj) {
        if (!obj) {
            SmartLogger::LogError("Pools: " + ClassName() + ": nothing to return");
            return;
        }
        DropDead();
        if (static_cast<long long>(pool.size()) >= poolSize) {
            engine::Object::Destroy(obj->gameObject());
            return;
        }
        obj->gameObject()->SetActive(false);
        pool.emplace_back(obj);
    }

    // Marks the copy with this pool's template.
    void AddPrefabPref(T* obj) {
        PrefabRef* mark = obj->gameObject()->template GetComponent<PrefabRef>();
        if (!mark) mark = obj->gameObject()->template AddComponent<PrefabRef>();
        mark->prefab = prefab.get();
    }

    void FixBeforeGet(T* obj) { obj->gameObject()->SetActive(true); }

    // The template's width: twice the x extent of its renderer's world bounds, measured once. Without a
    // template or a renderer on it the width is 0, logged and not kept, so a later template still counts.
    float GetDefaultSize() {
        if (isDefSizeSet) return defaultSize;
        T* source = prefab.get();
        engine::Renderer* shape = source ? source->gameObject()->template GetComponent<engine::Renderer>() : nullptr;
        if (!shape) {
            SmartLogger::LogError("Pools: " + ClassName() + " has no template renderer to measure");
            return 0.0f;
        }
        defaultSize = shape->bounds().extents.x * 2.0f;
        isDefSizeSet = true;
        return defaultSize;
    }

    // The number of stored copies still alive.
    int Count() {
        DropDead();
        return static_cast<int>(pool.size());
    }

    // A pool with that limit on the holder, filled with filledSize copies under the holder.
    static PoolObject* MakePool(int filledSize, engine::Transform* holder, engine::Component* newPrefab, int size) {
        if (!holder) {
            SmartLogger::LogError("Pools: " + ClassName() + " needs a holder object");
            return nullptr;
        }
        auto* made = holder->gameObject()->template AddComponent<PoolObject>();
        made->poolSize = size;
        made->FillPool(filledSize, holder, newPrefab);
        return made;
    }

    static const std::string& ClassName() {
        static const std::string name = "PoolObject<" + T::StaticClass().name + ">";
        return name;
    }

private:
    T* MakeCopy(engine::Transform* parent) {
        T* source = prefab.get();
        if (!source) {
            SmartLogger::LogError("Pools: " + ClassName() + " has no template to copy");
            return nullptr;
        }
        T* copy = engine::Instantiate(source);
        if (!copy) {
            SmartLogger::LogError("Pools: " + ClassName() + " could not copy \"" + source->name() + "\"");
            return nullptr;
        }
        AddPrefabPref(copy);
        copy->transform()->SetParent(parent, true);
        return copy;
    }

    void DropDead() {
        std::erase_if(pool, [](const engine::Ref<T>& r) { return !r.get() || r->gameObject()->IsDestroyPending(); });
    }
};

} // namespace Pools
