/*
 * Runs a decoration's self-removal check only while it is enabled, and hands it back when its time
 * is over.
 */
#include "game/race/BackEnvObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "game/race/BackEnvPool.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"

ENGINE_REGISTER(BackEnvObject);

void BackEnvObject::Reflect(engine::ClassBuilder<engine::Component>&) {}

void BackEnvObject::OnEnable() { _setAutoDestroy(true); }

void BackEnvObject::OnDisable() { _setAutoDestroy(false); }

void BackEnvObject::ReturnToPool() {
    CancelInvoke();
    Level* level = GameController::CurrentLevel();
    BackEnvPool* pool = level ? level->backEnvPool.get() : nullptr;
    // A plain copy, or one whose level has no pool now, has nowhere to return to and is destroyed.
    if (!isPoolElement || !pool) {
        engine::Object::Destroy(gameObject());
        return;
    }
    _setAutoDestroy(false);
    pool->ReturnToPool(this);
}
