/*
 * Runs a shared road object by messages, with a local path when sending fails. Spawn and SendState
 * go out through the sync component and take effect when the message arrives, through the Recive
 * methods. A repeating check removes the object by the view of all players, not just those driven
 * here.
 */
#include "game/race/EnvSyncObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/race/EnviromentSync.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"

ENGINE_REGISTER(EnvSyncObject);

void EnvSyncObject::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("isSendSpawnToChildren", &EnvSyncObject::isSendSpawnToChildren)
        .Field("addUnDeleteTreshold", &EnvSyncObject::addUnDeleteTreshold);
}

void EnvSyncObject::Awake() {
    enviromentSync = GetComponent<EnviromentSync>();
    _setAutoDestroy(true);
}

void EnvSyncObject::MakeAction() { gameObject()->SetActive(true); }

void EnvSyncObject::Spawn(int seed) {
    // A sent start also comes back to this client through the server, so starting here as well
    // would run it twice.
    if (EnviromentSync* sync = enviromentSync.get())
        if (sync->Send(EnviromentSync::SYNC_START, engine::RpcTarget::AllBufferedViaServer,
                       {engine::Value(transform()->position()), engine::Value(int32_t{seed})}))
            return;
    // Without the room (a copy made here): start at once.
    ReciveSyncStart(transform()->position(), seed);
}

void EnvSyncObject::ReciveSyncStart(engine::Vector3 pos, int seed) {
    transform()->SetPosition(pos);
    if (isSendSpawnToChildren) EnvObjectBucket::Spawn(seed);
}

void EnvSyncObject::ReciveSyncEnd(engine::Vector3) { engine::Object::Destroy(gameObject()); }

void EnvSyncObject::SendState(int nextState) { SendSyncState(nextState); }

void EnvSyncObject::SendSyncState(int nextState) {
    EnviromentSync* sync = enviromentSync.get();
    if (!sync ||
        !sync->Send(EnviromentSync::SYNC_STATE, engine::RpcTarget::AllViaServer, {engine::Value(int32_t{nextState})}))
        ReciveSyncState(nextState); // no room: this client is everybody
}

void EnvSyncObject::CheckDisabler() {
    const Level* level = GameController::CurrentLevel();
    if (!level) return;
    // With the view's left edge at 50 and a threshold of 10, an object at x 55 is removed; with a
    // threshold of 0 it stays.
    if (transform()->position().x <= level->allPlayersViewRect.xMin() + addUnDeleteTreshold) ReturnToPool();
}

void EnvSyncObject::ReturnToPool() {
    EnviromentSync* sync = enviromentSync.get();
    // Leaving before CancelInvoke keeps the timer running, so a client that becomes the owner
    // later still removes the object at a following tick.
    if (sync && !sync->IsMine()) return; // the master removes it; this copy goes with its "SyncEnd"
    CancelInvoke();
    engine::Object::Destroy(gameObject());
}
