/*
 * Builds two pool lists at start, one over all the templates and one over the first alone, and
 * takes a copy and offers it back after building each. Without a holder or a template, Start logs
 * an error and leaves both lists null.
 */
#include "game/foundation/DemoPool.h"

#include "engine/core/Reflect.h"

namespace Pools {

ENGINE_REGISTER(DemoPool);

void DemoPool::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("manyPrefabs", &DemoPool::manyPrefabs).Field("poolTempHolder", &DemoPool::poolTempHolder);
}

void DemoPool::Start() {
    engine::GameObject* holder = poolTempHolder.get();
    std::vector<AnyType*> templates;
    // Empty slots are left out, so templates.front() below is never null.
    for (const auto& p : manyPrefabs)
        if (p) templates.push_back(p.get());
    if (!holder || templates.empty()) {
        SmartLogger::LogError("DemoPool: needs a holder and at least one template");
        return;
    }
    manyList = std::make_unique<PoolList<AnyTypePool, AnyType>>(templates, holder, 10, 10);
    if (AnyTypePool* pool = manyList->GetRandomPool()) {
        AnyType* taken = pool->GetObject(holder->transform());
        // The pool is looked up from the object itself, so returning a copy does not require
        // remembering where it came from.
        if (AnyTypePool* home = manyList->GetPoolByObject(taken)) home->AddToPool(taken);
    }
    oneList = std::make_unique<PoolList<AnyTypePool, AnyType>>(templates.front(), holder, 10, 10);
    if (AnyTypePool* pool = manyList->GetPool()) {
        AnyType* taken = pool->GetObject(holder->transform());
        // Either list finds the pool of a template it holds; this one's is full, so the copy goes.
        if (AnyTypePool* home = oneList->GetPoolByObject(taken)) home->AddToPool(taken);
    }
}

} // namespace Pools
