/*
 * Hands out and takes back copies of road objects through one pool per template. Get creates a
 * pool at the first request for its template, and ReturnToPool finds the pool again from the copy
 * itself. Both new pools and handed-out copies use the object that Holder supplies.
 */
#include "game/race/EnvPoolHolder.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/foundation/SmartLogger.h"
#include "game/race/GameController.h"

ENGINE_REGISTER(EnvObjectPool);
ENGINE_REGISTER(EnvPoolHolder);

void EnvPoolHolder::Reflect(engine::ClassBuilder<engine::Component>&) {}

void EnvPoolHolder::AfterInitInstance() { Holder(); }

engine::GameObject* EnvPoolHolder::Holder() {
    // The holder is made again if it has been destroyed; without a controller it gets no parent.
    if (engine::GameObject* go = envHolder.get()) return go;
    GameController* controller = GameController::Instance();
    envHolder = engine::GameObject::Create("EnvHolder", controller ? controller->transform() : nullptr);
    return envHolder.get();
}

EnvObject* EnvPoolHolder::Get(EnvObject* prefab) {
    if (!prefab) {
        SmartLogger::LogError("EnvPoolHolder: a copy of no template");
        return nullptr;
    }
    engine::GameObject* holder = Holder();
    EnvObjectPool* pool = backEnvObjectPool.GetPoolByPrefab(prefab);
    if (!pool) pool = backEnvObjectPool.AddPool(prefab, holder, kIdleCopies);
    return pool ? pool->GetObject(holder->transform()) : nullptr;
}

void EnvPoolHolder::ReturnToPool(EnvObject* obj) {
    if (!obj) return;
    EnvObjectPool* pool = backEnvObjectPool.GetPoolByObject(obj);
    if (!pool) {
        engine::Object::Destroy(obj->gameObject()); // not ours: it cannot linger on the road
        return;
    }
    pool->AddToPool(obj);
}

void EnvPoolHolder::Clear() {
    // The pools let go of their idle copies first, so none of them can later hand out an object
    // destroyed by the loop.
    backEnvObjectPool.Clear();
    engine::GameObject* holder = Holder();
    for (engine::Transform* child : holder->transform()->children()) engine::Object::Destroy(child->gameObject());
}
