/*
 * Gives road objects their default life cycle: empty build and clear steps, a repeating view
 * check, and the way back to a pool or to destruction. GetFromPool marks a copy as pooled, and
 * ReturnToPool later reads that mark.
 */
#include "game/race/EnvObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/race/EnvPoolHolder.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"

ENGINE_REGISTER(EnvObject);

void EnvObject::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("spawnChance", &EnvObject::spawnChance);
    b.Method("CheckDisabler", &EnvObject::CheckDisabler);
}

void EnvObject::Spawn(int) {}

void EnvObject::Clear() {}

void EnvObject::_setAutoDestroy(bool value) {
    // Cancelling first keeps a repeated switch-on from leaving two timers running.
    CancelInvoke("CheckDisabler");
    if (value) InvokeRepeating("CheckDisabler", 3.0f, 1.0f);
    _autoDestroy = value;
}

void EnvObject::CheckDisabler() {
    Level* level = GameController::CurrentLevel();
    if (!level) return; // between races nothing is recycled by view
    if (transform()->position().x <= level->playerViewRect.xMin()) ReturnToPool();
}

void EnvObject::ReturnToPool() {
    // The timer must stop here, or an idle copy in the pool would go on checking the view.
    CancelInvoke();
    if (isPoolElement) {
        if (EnvPoolHolder* holder = EnvPoolHolder::Instance()) {
            holder->ReturnToPool(this);
            return;
        }
    }
    engine::Object::Destroy(gameObject());
}

EnvObject* EnvObject::GetFromPool() {
    EnvPoolHolder* holder = EnvPoolHolder::Instance();
    EnvObject* copy = holder ? holder->Get(this) : nullptr;
    if (copy) copy->isPoolElement = true;
    return copy;
}

int EnvObject::NoiseIndex(double noise, int count) {
    if (count <= 0) return 0;
    // Noise 0.7 over 4 entries gives 2; noise of exactly 1 gives 4, which wraps to 0.
    int index = engine::TruncToInt(noise * static_cast<double>(count)) % count;
    return index < 0 ? index + count : index;
}
